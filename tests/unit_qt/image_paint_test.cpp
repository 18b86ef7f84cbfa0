// The block's rows drawn one device pixel per image pixel, against an obviously right version:
// the whole block wrapped as Qt's picture, flipped, converted and cut to the part.
#include <gtest/gtest.h>

#include <QPainter>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "platform/qt/image_paint.h"

namespace {

// Every pixel of its own: bytes that differ by row and column, colours all distinct.
void makeImage(DIBImage& image, int w, int h, bool trueColor) {
    std::vector<RGBQuad> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[std::size_t(i)] = RGBQuad{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7), 0};
    ASSERT_TRUE(image.Create(w, h, trueColor, trueColor ? nullptr : colors.data(), trueColor ? 0 : 256, 0));
    ImageLock lock(image);
    const int bytes = trueColor ? 3 * w : w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < bytes; ++x)
            image.RowPtr(y)[x] = std::uint8_t(x * 31 + y * 17 + x * y);
}

QImage oracle(const DIBImage& image, const QRect& part) {
    return blockPicture(image).mirrored(false, true).convertToFormat(QImage::Format_RGB32).copy(part);
}

struct Case {
    const char* name;
    bool trueColor;
    int width, height;
    QRect part;
};
const Case kCases[] = {
    {"true colour, whole", true, 37, 150, QRect(0, 0, 37, 150)},  // odd width: padded rows; several bands
    {"true colour, inner part", true, 37, 150, QRect(5, 70, 20, 66)},
    {"palette, whole", false, 37, 150, QRect(0, 0, 37, 150)},
    {"palette, inner part", false, 37, 150, QRect(3, 1, 9, 130)},
    {"true colour, one pixel", true, 1, 1, QRect(0, 0, 1, 1)},
};

TEST(DrawBlockRows, DrawsThePixelsTheFlippedPictureHolds) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        DIBImage image;
        makeImage(image, c.width, c.height, c.trueColor);
        QImage drawn(c.part.size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        {
            QPainter painter(&drawn);
            drawBlockRows(painter, image, c.part, QPoint(0, 0));
        }
        EXPECT_EQ(drawn, oracle(image, c.part));
    }
}

// A part reaching past the image draws only what lies inside, where it lies.
TEST(DrawBlockRows, APartPastTheImageDrawsWhatLiesInside) {
    DIBImage image;
    makeImage(image, 20, 10, true);
    QImage drawn(30, 20, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    {
        QPainter painter(&drawn);
        drawBlockRows(painter, image, QRect(-5, -5, 30, 20), QPoint(0, 0));
    }
    EXPECT_EQ(drawn.copy(5, 5, 20, 10), oracle(image, QRect(0, 0, 20, 10)));
    EXPECT_EQ(drawn.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(drawn.pixel(25, 15), qRgb(0, 0, 0));
}

}  // namespace
