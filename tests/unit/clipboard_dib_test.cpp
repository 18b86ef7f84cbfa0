/*
 * Exercises turning an image into a clipboard DIB block with MakeClipboardDib and reading one back
 * with ReadClipboardDib. One test sends a palette image and a true-colour image through both
 * calls. The others feed the reader blocks built by hand from a small 4-bit fixture, first whole,
 * then spoiled one field at a time, and last in its file form.
 */
#include <gtest/gtest.h>

#include "core/clipboard_dib.h"
#include "pixel_support.h"
#include "tests/support/bitmap_fixture.h"

namespace {

// A 4-bit bitmap of 3 x 2 pixels in red, green and blue, rows bottom-up.
BitmapFixture fourBit() {
    // Each byte holds two pixels with the left one in the high nibble, so 0x01 0x20 reads 0, 1, 2
    // and a spare nibble. The zeros pad a row to four bytes, since DIB rows end on a four-byte
    // boundary.
    return {.width = 3, .height = 2, .bits = 4, .colors = {0xFF0000, 0x00FF00, 0x0000FF},
            .rows = {0x01, 0x20, 0, 0,    // bottom row: 0 1 2
                     0x21, 0x00, 0, 0},   // top row: 2 1 0
            .colorsUsed = 3};
}

TEST(ClipboardDib, RoundTripKeepsPixelsAndColours) {
    DIBImage palette;
    const RGBQuad colors[3] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    ASSERT_TRUE(palette.CreateFilled(5, 3, false, colors, 3, 1));
    {
        ImageLock lock(palette);
        palette.RowPtr(0)[4] = 2;
    }
    const std::vector<std::uint8_t> block = MakeClipboardDib(palette);
    // A 40-byte header, three 4-byte colours and three rows of five one-byte pixels, each row
    // padded to eight.
    ASSERT_EQ(block.size(), 40u + 3 * 4 + 8 * 3);
    DIBImage back;
    ASSERT_EQ(ReadClipboardDib(block.data(), block.size(), back), DibReadResult::Ok);
    EXPECT_EQ(back.NumColors(), 3);
    EXPECT_EQ(indexAt(back, 4, 0), 2);
    EXPECT_EQ(indexAt(back, 0, 2), 1);

    DIBImage trueColor;
    ASSERT_TRUE(trueColor.CreateFilled(7, 2, true, nullptr, 0, 0));
    paintTrueColor(trueColor, [](int x, int y) { return rgb(x * 30, y * 100, 7); });
    const std::vector<std::uint8_t> tc = MakeClipboardDib(trueColor);
    // The target still holds the palette image, so reading must replace its format as well as its
    // pixels.
    ASSERT_EQ(ReadClipboardDib(tc.data(), tc.size(), back), DibReadResult::Ok);
    EXPECT_TRUE(back.IsTrueColor());
    EXPECT_EQ(colorAt(back, 6, 1), rgb(180, 100, 7));
}

TEST(ClipboardDib, FourBitsBecomeEightWithTheSameColours) {
    const std::vector<std::uint8_t> b = fourBit().packed();
    DIBImage image;
    ASSERT_EQ(ReadClipboardDib(b.data(), b.size(), image), DibReadResult::Ok);
    EXPECT_EQ(image.BitCount(), 8);
    // y counts from the top, so row 1 is the fixture's bottom row, which begins with index 0, red.
    EXPECT_EQ(colorAt(image, 0, 1), rgb(255, 0, 0));
    EXPECT_EQ(colorAt(image, 2, 1), rgb(0, 0, 255));
    EXPECT_EQ(colorAt(image, 0, 0), rgb(0, 0, 255));
}

TEST(ClipboardDib, HostileBlocksAreRefusedWithoutReadingPastTheEnd) {
    struct Case {
        const char* what;
        std::function<void(BitmapFixture&)> spoil;
    };
    const Case cases[] = {
        {"rows cut short", [](auto& b) { b.shortBy = 1; }},
        {"header cut short", [](auto& b) { b.cutAt = 30; }},
        {"width beyond 32767", [](auto& b) { b.width = 40000; }},
        {"height beyond 32767 in a tiny block", [](auto& b) { b.height = 0x7FFFFFFF; }},
        {"negative width", [](auto& b) { b.width = -1; }},
        {"more colours than 4 bits hold", [](auto& b) { b.colorsUsed = 17; }},
        {"colour count beyond any table", [](auto& b) { b.colorsUsed = 0x10000000; }},
        {"header larger than the block", [](auto& b) { b.headerSizeSays = 0xFFFFFF00; }},
        {"compressed rows", [](auto& b) { b.compression = kBiRle4; }},
        {"unknown depth", [](auto& b) { b.bits = 5; }},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps one spoiled field from hiding another.
        BitmapFixture b = fourBit();
        c.spoil(b);
        // A copy of exactly the block's length, so a sanitiser sees any read past it.
        const std::vector<std::uint8_t> packed = b.packed();
        std::vector<std::uint8_t> exact(packed.begin(), packed.end());
        DIBImage image;
        EXPECT_EQ(ReadClipboardDib(exact.data(), exact.size(), image), DibReadResult::NotAnImage) << c.what;
    }
}

TEST(ClipboardDib, ABitmapFileIsReadToo) {
    const std::vector<std::uint8_t> file = fourBit().file();
    DIBImage image;
    ASSERT_EQ(ReadClipboardDib(file.data(), file.size(), image), DibReadResult::Ok);
    EXPECT_EQ(colorAt(image, 1, 0), rgb(0, 255, 0));
}

}  // namespace
