// The record a picture read from a JPEG file keeps of its turns and crops, which a save turns
// into one transform of the file's data: after any run of flips, quarter turns and crops, the
// record must say exactly where each pixel of the picture came from; any other change of the
// pixels must end the record.

#include <gtest/gtest.h>

#include "core/dibimage.h"
#include "core/image_origin.h"
#include "tests/unit/pixel_support.h"

namespace {

constexpr int kWidth = 40, kHeight = 24;

// Each pixel says where it stood: red the column, green the row.
RGBQuad stood(int x, int y) { return rgb(x, y, 7); }

void makeSource(DIBImage& image) {
    ASSERT_TRUE(image.Create(kWidth, kHeight, true, nullptr, 0, 0));
    paintTrueColor(image, [](int x, int y) { return stood(x, y); });
    JpegSource& source = image.Origin().jpeg;
    source.bytes = std::make_shared<const std::vector<std::uint8_t>>(1, 0);
    source.storedWidth = kWidth;
    source.storedHeight = kHeight;
    sealJpegSource(image);
    ASSERT_TRUE(source.sealed);
}

// The recorded transform applied to a stored pixel: transposed, then mirrored left-right, then
// top-bottom, then the crop's corner taken away.
std::pair<int, int> recordedPlace(const JpegSource& s, int x, int y) {
    int w = s.storedWidth, h = s.storedHeight;
    if (s.turn.transposed) {
        std::swap(x, y);
        std::swap(w, h);
    }
    if (s.turn.flippedH)
        x = w - 1 - x;
    if (s.turn.flippedV)
        y = h - 1 - y;
    if (s.cropped) {
        x -= s.crop.left;
        y -= s.crop.top;
    }
    return {x, y};
}

void expectRecordMatches(const DIBImage& image) {
    const JpegSource& s = image.Origin().jpeg;
    ASSERT_TRUE(s.present());
    ASSERT_TRUE(jpegSourceStillHolds(image));
    const int w = s.cropped ? s.crop.width() : s.turn.transposed ? kHeight : kWidth;
    const int h = s.cropped ? s.crop.height() : s.turn.transposed ? kWidth : kHeight;
    ASSERT_EQ(image.Width(), w);
    ASSERT_EQ(image.Height(), h);
    int seen = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto [px, py] = recordedPlace(s, x, y);
            if (px < 0 || py < 0 || px >= w || py >= h)
                continue;
            ++seen;
            ASSERT_EQ(colorAt(image, px, py), stood(x, y)) << "stored pixel " << x << "," << y;
        }
    EXPECT_EQ(seen, w * h);
}

// h, v: flips; r, l: quarter turns clockwise and anticlockwise; c: crop to the next rectangle.
struct TurnRun {
    const char* steps;
    std::vector<Rect> crops;
};

TEST(JpegSourceRecord, EveryRunOfTurnsAndCropsSaysWhereEachPixelCameFrom) {
    const TurnRun runs[] = {
        {"h", {}},         {"v", {}},         {"r", {}},   {"l", {}},       {"rr", {}},       {"rh", {}},
        {"lh", {}},        {"hvrl", {}},      {"rrrr", {}}, {"c", {{3, 2, 30, 20}}},
        {"cr", {{3, 2, 30, 20}}},              {"rcl", {{1, 5, 20, 33}}},
        {"hcvcr", {{2, 1, 37, 22}, {4, 3, 20, 18}}},
    };
    for (const TurnRun& run : runs) {
        SCOPED_TRACE(run.steps);
        DIBImage image;
        makeSource(image);
        std::size_t crop = 0;
        for (const char* step = run.steps; *step; ++step) {
            switch (*step) {
            case 'h': ASSERT_TRUE(image.FlipHorizontal()); break;
            case 'v': ASSERT_TRUE(image.FlipVertical()); break;
            case 'r': ASSERT_TRUE(image.Rotate(true)); break;
            case 'l': ASSERT_TRUE(image.Rotate(false)); break;
            case 'c': ASSERT_TRUE(image.RedimensionToRect(run.crops.at(crop++))); break;
            default: break;
            }
        }
        expectRecordMatches(image);
    }
}

TEST(JpegSourceRecord, AnyOtherChangeEndsTheRecord) {
    DIBImage image;
    makeSource(image);
    ASSERT_TRUE(image.Rotate(true));
    ASSERT_TRUE(jpegSourceStillHolds(image));
    // One pixel changed outside the geometry operations: the picture is no longer the file's.
    {
        ImageLock lock(image);
        image.RowPtr(3)[5] ^= 1;
    }
    EXPECT_FALSE(jpegSourceStillHolds(image));
    ASSERT_TRUE(image.FlipHorizontal());
    EXPECT_FALSE(image.Origin().jpeg.present()) << "a turn after the change must not take it up again";

    // A canvas made larger is no crop.
    DIBImage larger;
    makeSource(larger);
    ASSERT_TRUE(larger.Redimension(kWidth + 8, kHeight));
    EXPECT_FALSE(larger.Origin().jpeg.present());

    // An emptied image forgets its file.
    DIBImage cleared;
    makeSource(cleared);
    cleared.Clear();
    EXPECT_FALSE(cleared.Origin().jpeg.present());
}

// What a writer that stores the file's own coded data asks: the picture exactly as read.
TEST(JpegSourceRecord, AsReadOnlyWhileNeitherTurnedCroppedNorChanged) {
    struct Case {
        const char* what;
        void (*change)(DIBImage&);
        bool asRead;
    };
    const Case cases[] = {
        {"untouched", [](DIBImage&) {}, true},
        {"flipped and back", [](DIBImage& i) { i.FlipHorizontal(), i.FlipHorizontal(); }, true},
        {"flipped", [](DIBImage& i) { i.FlipVertical(); }, false},
        {"cropped", [](DIBImage& i) { i.RedimensionToRect({0, 0, 15, 15}); }, false},
        {"turned by its EXIF orientation", [](DIBImage& i) { i.Origin().jpeg.orientationApplied = true; }, false},
        {"one pixel changed", [](DIBImage& i) { ImageLock lock(i); i.RowPtr(0)[0] ^= 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIBImage image;
        makeSource(image);
        c.change(image);
        EXPECT_EQ(jpegSourceAsRead(image), c.asRead);
    }
}

}  // namespace
