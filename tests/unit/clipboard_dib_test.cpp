/*
 * Checks how images pass to and from a packed bitmap block, in which header, colour table and
 * pixel rows follow one another in one run of bytes. One test writes blocks with MakeClipboardDib
 * and reads them back; the others hand ReadClipboardDib bytes laid out by fourBitDib, either
 * whole, spoilt in one place or behind a bitmap file header. The rows in those blocks run
 * bottom-up while the image helpers count y from the top, so the block's first row is expected at
 * y = 1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/clipboard_dib.h"
#include "pixel_support.h"

namespace {

// A packed 4-bit bitmap of 3 x 2 pixels with the given colour count, rows bottom-up.
std::vector<std::uint8_t> fourBitDib(std::uint32_t used = 3) {
    // A count of 0 in the header stands for the full 16 entries of a 4-bit table, so room is made
    // for them. Three pixels take 12 bits, padded to 4 bytes a row, hence 8 bytes for both rows.
    std::vector<std::uint8_t> b(40 + 4 * (used ? used : 16) + 8, 0);
    auto put32 = [&b](std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    put32(0, 40);   // biSize
    put32(4, 3);    // biWidth
    put32(8, 2);    // biHeight
    b[12] = 1;      // biPlanes
    b[14] = 4;      // biBitCount
    put32(32, used);  // biClrUsed
    const std::size_t table = 40;
    b[table + 2] = 255;            // colour 0 red
    b[table + 4 + 1] = 255;        // colour 1 green
    b[table + 8 + 0] = 255;        // colour 2 blue
    const std::size_t rows = table + 4 * (used ? used : 16);
    // The left pixel sits in the high half of a byte: 0x01 0x20 reads 0, 1, 2 and a spare half.
    b[rows] = 0x01, b[rows + 1] = 0x20;      // bottom row: 0 1 2
    b[rows + 4] = 0x21, b[rows + 5] = 0x00;  // top row: 2 1 0
    return b;
}

TEST(ClipboardDib, RoundTripKeepsPixelsAndColours) {
    DIBImage palette;
    const RGBQuad colors[3] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    ASSERT_TRUE(palette.CreateFilled(5, 3, false, colors, 3, 1));
    {
        ImageLock lock(palette);
        // One corner pixel differs from the fill index 1, so rows read back flipped or mirrored
        // would fail below.
        palette.RowPtr(0)[4] = 2;
    }
    const std::vector<std::uint8_t> block = MakeClipboardDib(palette);
    // Five one-byte pixels are padded to 8 per row: 40 + 12 + 24 = 76.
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
    ASSERT_EQ(ReadClipboardDib(tc.data(), tc.size(), back), DibReadResult::Ok);
    EXPECT_TRUE(back.IsTrueColor());
    EXPECT_EQ(colorAt(back, 6, 1), rgb(180, 100, 7));
}

TEST(ClipboardDib, FourBitsBecomeEightWithTheSameColours) {
    const std::vector<std::uint8_t> b = fourBitDib();
    DIBImage image;
    ASSERT_EQ(ReadClipboardDib(b.data(), b.size(), image), DibReadResult::Ok);
    EXPECT_EQ(image.BitCount(), 8);
    EXPECT_EQ(colorAt(image, 0, 1), rgb(255, 0, 0));
    EXPECT_EQ(colorAt(image, 2, 1), rgb(0, 0, 255));
    EXPECT_EQ(colorAt(image, 0, 0), rgb(0, 0, 255));
}

TEST(ClipboardDib, HostileBlocksAreRefusedWithoutReadingPastTheEnd) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    };
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    const Case cases[] = {
        {"rows cut short", [](auto& b) { b.resize(b.size() - 1); }},
        {"header cut short", [](auto& b) { b.resize(30); }},
        {"width beyond 32767", [&](auto& b) { put32(b, 4, 40000); }},
        {"height beyond 32767 in a tiny block", [&](auto& b) { put32(b, 8, 0x7FFFFFFF); }},
        {"negative width", [&](auto& b) { put32(b, 4, 0xFFFFFFFF); }},
        {"more colours than 4 bits hold", [&](auto& b) { put32(b, 32, 17); }},
        {"colour count beyond any table", [&](auto& b) { put32(b, 32, 0x10000000); }},
        {"header larger than the block", [&](auto& b) { put32(b, 0, 0xFFFFFF00); }},
        {"compressed rows", [](auto& b) { b[16] = 2; }},
        {"unknown depth", [](auto& b) { b[14] = 5; }},
    };
    // Each case spoils a fresh valid block, so damage from one never hides the next.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> b = fourBitDib();
        c.spoil(b);
        // A copy of exactly the block's length, so a sanitiser sees any read past it.
        std::vector<std::uint8_t> exact(b.begin(), b.end());
        DIBImage image;
        EXPECT_EQ(ReadClipboardDib(exact.data(), exact.size(), image), DibReadResult::NotAnImage) << c.what;
    }
}

TEST(ClipboardDib, ABitmapFileIsReadToo) {
    std::vector<std::uint8_t> b = fourBitDib();
    std::vector<std::uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The offset counts from the start of the file: 14 + 40 + 12 = 66 is where the pixel rows
    // begin.
    const std::uint32_t offset = 14 + 40 + 12;
    std::memcpy(&file[10], &offset, 4);
    file.insert(file.end(), b.begin(), b.end());
    DIBImage image;
    ASSERT_EQ(ReadClipboardDib(file.data(), file.size(), image), DibReadResult::Ok);
    EXPECT_EQ(colorAt(image, 1, 0), rgb(0, 255, 0));
}

}  // namespace
