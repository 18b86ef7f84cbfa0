// The reduced view against a plain average: every device pixel is the mean of the image pixels
// its spans cover, rounded as the view rounds, for true-colour and palette images, scrolled
// and partial rectangles, and rectangles large enough to be shared among threads.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <random>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "shell/ui/image_view.h"

namespace {

// The seed fixes both palette and pixels, so a failing case comes out the same on the next run.
// ASSERT_TRUE needs a function that returns void.
void fillRandom(DIBImage& image, int w, int h, bool trueColor, unsigned seed) {
    std::mt19937 random(seed);
    RGBQuad colors[256];
    for (RGBQuad& c : colors)
        c = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), 0};
    ASSERT_TRUE(image.Create(w, h, trueColor, trueColor ? nullptr : colors, trueColor ? 0 : 256, 0));
    ImageLock lock(image);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.RowPtr(y);
        // A true-colour row holds three bytes per pixel, a palette row one index. With 256 colours
        // defined, any random byte is a valid index.
        for (int x = 0; x < (trueColor ? 3 * w : w); ++x)
            row[x] = std::uint8_t(random());
    }
}

// The colour of image pixel (x, y), y counted from the top.
QRgb imagePixel(const DIBImage& image, const RGBQuad* table, int x, int y) {
    const std::uint8_t* row = image.RowPtr(y);
    if (image.IsTrueColor())
        return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    const RGBQuad& c = table[row[x]];
    return qRgb(c.red, c.green, c.blue);
}

// The image pixels [first, last) under device pixel d, origin at image pixel 0.
std::pair<int, int> span(int d, double zoom, int limit) {
    // Neighbouring spans meet without gap or overlap, since the end of d is the start of d + 1. At
    // zoom 0.7123 pixel 1 covers [1, 2) and pixel 2 covers [2, 4), as 3 / 0.7123 is 4.21.
    int a = int(std::floor(d / zoom)), b = int(std::floor((d + 1) / zoom));
    a = std::clamp(a, 0, limit - 1);
    // At least one image pixel stays in the span, so the divisor in plainAverage can't be zero.
    b = std::clamp(std::max(b, a + 1), 1, limit);
    return {a, b};
}

QRgb plainAverage(const DIBImage& image, const RGBQuad* table, int dx, int dy, double zoom) {
    const auto [x0, x1] = span(dx, zoom, image.Width());
    const auto [y0, y1] = span(dy, zoom, image.Height());
    std::uint32_t r = 0, g = 0, b = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const QRgb c = imagePixel(image, table, x, y);
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
    // The comparison is exact, so the arithmetic matters: a float reciprocal, then half added and
    // the rest cut off. Values 10 and 13 give 23 * 0.5 + 0.5 = 12.
    const float inv = 1.f / float((x1 - x0) * (y1 - y0));
    return qRgb(int(float(r) * inv + 0.5f), int(float(g) * inv + 0.5f), int(float(b) * inv + 0.5f));
}

struct ZoomCase {
    const char* what;
    int w, h;
    bool trueColor;
    double zoom;
    QPoint origin;  // where image pixel (0, 0) falls on the device
    QRect paint;
};

TEST(ZoomPaint, ReducedPixelsAreThePlainAverages) {
    const ZoomCase cases[] = {
        {"half", 64, 40, true, 0.5, {0, 0}, {0, 0, 32, 20}},
        {"a third, scrolled", 97, 61, true, 1.0 / 3, {-7, -5}, {0, 0, 40, 30}},
        {"fit-like, partial rectangle", 211, 157, true, 0.7123, {3, 2}, {20, 11, 77, 53}},
        {"palette image", 150, 90, false, 0.4567, {0, 0}, {0, 0, 200, 200}},
        {"a sixteenth", 400, 300, true, 1.0 / 16, {0, 0}, {0, 0, 30, 30}},
        {"large enough for threads", 1300, 900, true, 0.7123, {0, 0}, {0, 0, 926, 641}},
        {"palette, large", 1300, 900, false, 0.61, {-11, 0}, {0, 0, 800, 600}},
    };
    unsigned seed = 1;
    for (const ZoomCase& c : cases) {
        DIBImage image;
        fillRandom(image, c.w, c.h, c.trueColor, seed++);
        ImageLock lock(image);
        RGBQuad table[256];
        image.GetColors(table);
        const QRgb untouched = qRgb(1, 2, 3);
        // The device ends where the paint rectangle ends, but starts at (0, 0). For {20, 11, 77,
        // 53} it is 97 by 64, which leaves 20 columns and 11 rows where stray painting would show.
        QImage device(c.paint.right() + 1, c.paint.bottom() + 1, QImage::Format_RGB32);
        device.fill(untouched);
        {
            QPainter painter(&device);
            paintImageZoomed(painter, image, c.origin, c.zoom, c.paint);
        }
        // A last fraction of a device pixel is not shown: 1300 * 0.7123 is 925.99, so 925 columns
        // are painted and column 925 must keep the fill colour although the paint rectangle
        // includes it.
        const QRect shown = QRect(c.origin, QSize(int(std::floor(c.w * c.zoom)), int(std::floor(c.h * c.zoom)))) & c.paint;
        int wrong = 0;
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x) {
                const QRgb expected = shown.contains(x, y) ? plainAverage(image, table, x - c.origin.x(), y - c.origin.y(), c.zoom) : untouched;
                // The count goes up only on a mismatch; the first three are reported in full, the
                // rest just counted.
                if (device.pixel(x, y) != expected && wrong++ < 3)
                    ADD_FAILURE() << c.what << ": at " << x << "," << y << " got " << std::hex << device.pixel(x, y)
                                  << " expected " << expected;
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

}  // namespace
