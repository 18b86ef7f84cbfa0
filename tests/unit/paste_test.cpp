// Canvas changes and pasting between images of any depth and colours.
#include <gtest/gtest.h>

#include <array>

#include "core/dibimage.h"
#include "tests/unit/test_support.h"

namespace {

// A true-colour pixel that tells where it came from.
std::array<std::uint8_t, 3> marker(int x, int y) { return {std::uint8_t(x + 1), std::uint8_t(y + 1), 0x5A}; }

void makeMarked(DIBImage& image, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0, 0));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(image.RowPtr(y) + 3 * x, marker(x, y).data(), 3);
    image.Unlock();
}

std::array<std::uint8_t, 3> pixelAt(DIBImage& image, int x, int y) {
    EXPECT_TRUE(image.Lock());
    std::array<std::uint8_t, 3> p;
    std::memcpy(p.data(), image.RowPtr(y) + 3 * x, 3);
    image.Unlock();
    return p;
}

int indexAt(DIBImage& image, int x, int y) {
    EXPECT_TRUE(image.Lock());
    const int v = image.RowPtr(y)[x];
    image.Unlock();
    return v;
}

const std::array<std::uint8_t, 3> kZero = {0, 0, 0};

TEST(Redimension, TenByTenToTwelveByEightKeepsTopRowsAndAddsZeroColumns) {
    DIBImage image;
    makeMarked(image, 10, 10);
    ASSERT_TRUE(image.Redimension(12, 8));
    ASSERT_EQ(image.Width(), 12);
    ASSERT_EQ(image.Height(), 8);
    EXPECT_EQ(image.RowBytes(), 36u);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pixelAt(image, x, y), marker(x, y)) << x << "," << y;
        EXPECT_EQ(pixelAt(image, 10, y), kZero);
        EXPECT_EQ(pixelAt(image, 11, y), kZero);
    }
    // The old block is the undo copy.
    ASSERT_TRUE(image.HasUndo());
    image.Undo();
    EXPECT_EQ(image.Width(), 10);
    EXPECT_EQ(pixelAt(image, 9, 9), marker(9, 9));
}

TEST(Redimension, ToRectTakesContentFromTheCorner) {
    DIBImage image;
    makeMarked(image, 6, 5);
    ASSERT_TRUE(image.RedimensionToRect({2, 1, 5, 6}));  // 4 x 6, two rows past the bottom
    ASSERT_EQ(image.Width(), 4);
    ASSERT_EQ(image.Height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(image, x, y), y < 4 ? marker(x + 2, y + 1) : kZero) << x << "," << y;
}

TEST(Redimension, PaletteImageKeepsColoursAndAddsIndexZero) {
    RGBQuad colors[3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    DIBImage image;
    ASSERT_TRUE(image.Create(3, 2, false, colors, 3, 2));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.RowPtr(y)[x] = std::uint8_t(1 + (x + y) % 2);
    image.Unlock();
    ASSERT_TRUE(image.Redimension(5, 3));
    EXPECT_EQ(image.NumColors(), 3);
    RGBQuad got[3];
    image.GetColors(got);
    EXPECT_EQ(0, std::memcmp(got, colors, sizeof colors));
    EXPECT_EQ(image.FillIndex(), 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(indexAt(image, x, y), (x < 3 && y < 2) ? 1 + (x + y) % 2 : 0) << x << "," << y;
}

TEST(Redimension, RefusedSizeLeavesTheImage) {
    DIBImage image;
    makeMarked(image, 4, 4);
    EXPECT_FALSE(image.Redimension(0, 5));
    EXPECT_FALSE(image.Redimension(40000, 5));
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(pixelAt(image, 3, 3), marker(3, 3));
}

TEST(CopyRegionFrom, TakesTheRectangleDepthAndColours) {
    DIBImage source;
    makeMarked(source, 8, 6);
    DIBImage area;
    ASSERT_TRUE(area.Create(2, 2, false, nullptr, 16, 0));
    ASSERT_TRUE(area.CopyRegionFrom(source, {3, 2, 6, 4}));
    ASSERT_TRUE(area.IsTrueColor());
    ASSERT_EQ(area.Width(), 4);
    ASSERT_EQ(area.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(area, x, y), marker(x + 3, y + 2));

    // From itself: the region of its own picture.
    ASSERT_TRUE(area.CopyRegionFrom(area, {1, 1, 2, 2}));
    ASSERT_EQ(area.Width(), 2);
    EXPECT_EQ(pixelAt(area, 0, 0), marker(4, 3));
    EXPECT_EQ(pixelAt(area, 1, 1), marker(5, 4));

    // A rectangle no image can have leaves it empty.
    EXPECT_FALSE(area.CopyRegionFrom(source, {3, 2, 2, 4}));
    EXPECT_TRUE(area.IsEmpty());
}

}  // namespace
