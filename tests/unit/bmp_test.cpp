/*
 * Drives the bitmap reader and writer through loadFile and saveFile on real files in a temporary
 * folder, and checks pixels, messages and what is left on disk. Reading cases describe a file with
 * BitmapFixture; load() writes it and reads it into the program's main image, while a TestHost
 * records messages and titles and can cancel at a chosen pump. Saving tests set the image's format
 * first, since the writer picks the file type from it. The last tests look beneath saveFile at its
 * temporary files: unnamed ones, named ones held by a lock, and the removal of stale ones.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "platform/durable_save.h"
#include "formats/byte_reader.h"
#include "shell/program_state.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/unit/pixel_support.h"
#include "tests/unit/test_support.h"

namespace {

std::uint16_t le16(const std::uint8_t* p) { return ByteReader(p, 2).le16(); }
std::uint32_t le32(const std::uint8_t* p) { return ByteReader(p, 4).le32(); }

using Bytes = std::vector<std::uint8_t>;
using Bmp = BitmapFixture;

// Owns the host, folder and program state of one test. host refers into hostFixture, which must
// stay declared before it; program is declared last and so is destroyed first, while the others
// still exist.
class BmpTest : public ::testing::Test {
protected:
    HostFixture hostFixture;
    TestHost& host = hostFixture.host;
    TempDir dir;
    ProgramState program;

    // Each call overwrites the file of that name and reads into the same main image, so a loop
    // over cases sees the latest file.
    bool load(const Bytes& bytes, const std::string& name = "in.bmp") {
        writeBytes(dir.file(name), bytes);
        return loadFile(program.engine, program.mainImage, dir.file(name));
    }
    DIBImage& image() { return program.mainImage; }
    // y counts from the top although files store the bottom row first. For a 24-bit image x counts
    // bytes and not pixels: 3 * x is the blue of pixel x.
    int pixel(int x, int y) { return indexAt(image(), x, y); }
};

TEST_F(BmpTest, ReadsEveryDepth) {
    struct Case {
        const char* what;
        Bytes file;
        int width, height, colors;
        std::vector<int> topRow;  // expected first pixels (indexes, or blue bytes for 24-bit)
    };
    // rows holds raw file bytes, padded to four a row, bottom row first. So the 1-bit case expects
    // 0 from its second row; 0x1F 0x20 splits into the indexes 1, 15, 2; and 0x40, binary
    // 01000000, gives 0, 1. A colour count of 0 means the full table, 16 entries for 4 bits.
    const Case cases[] = {
        {"1-bit width 1", Bmp{.width = 1, .height = 2, .bits = 1, .colors = {0, 0xFFFFFF}, .rows = {0x80, 0, 0, 0, 0x00, 0, 0, 0}}.file(),
         1, 2, 2, {0}},
        {"4-bit, 16 colours from 0",
         Bmp{.width = 3, .height = 1, .bits = 4, .colors = std::vector<std::uint32_t>(16, 0x123456), .rows = {0x1F, 0x20, 0, 0}}.file(),
         3, 1, 16, {1, 15, 2}},
        {"4-bit, 5 colours used",
         Bmp{.width = 2, .height = 1, .bits = 4, .colors = {1, 2, 3, 4, 5}, .rows = {0x34, 0, 0, 0}, .colorsUsed = 5}.file(),
         2, 1, 5, {3, 4}},
        {"8-bit", Bmp{.width = 3, .height = 1, .bits = 8, .colors = std::vector<std::uint32_t>(256, 7), .rows = {9, 200, 255, 0}}.file(),
         3, 1, 256, {9, 200, 255}},
        {"24-bit with a gap before the rows", Bmp{.width = 1, .height = 1, .bits = 24, .rows = {10, 20, 30, 0}, .gap = 6}.file(),
         1, 1, 0, {10}},
        {"OS/2 1-bit", Bmp{.width = 2, .height = 1, .bits = 1, .colors = {0, 0xFFFFFF}, .rows = {0x40, 0, 0, 0}, .headerSize = 12}.file(),
         2, 1, 2, {0, 1}},
        {"OS/2 24-bit", Bmp{.width = 1, .height = 1, .bits = 24, .rows = {5, 6, 7, 0}, .headerSize = 12}.file(), 1, 1, 0, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(c.file)) << host.lastText();
        EXPECT_EQ(image().Width(), c.width);
        EXPECT_EQ(image().Height(), c.height);
        EXPECT_EQ(image().NumColors(), c.colors);
        // Two layouts come out of these files: a byte per pixel when there is a colour table, and
        // blue, green, red bytes when there is none. Files of 1 and 4 bits are unpacked to bytes.
        EXPECT_EQ(image().BitCount(), c.colors ? 8 : 24);
        for (std::size_t x = 0; x < c.topRow.size(); ++x)
            EXPECT_EQ(pixel(int(x) * (c.colors ? 1 : 3), 0), c.topRow[x]) << x;
    }
    EXPECT_TRUE(host.messages.empty());
}

// What editors write today: larger headers, whose colour table and masks sit after all of it.
TEST_F(BmpTest, ReadsLargerHeaders) {
    for (std::uint32_t size : {52u, 56u, 64u, 108u, 124u}) {
        SCOPED_TRACE(size);
        // The entries differ in every byte, so a table looked for right after 40 header bytes
        // would show as wrong colours: pixel 0 must have red 0x77 from entry 2 and pixel 1 blue
        // 0x66 from entry 1.
        const Bmp palette{.width = 2, .height = 1, .bits = 8, .colors = {0x112233, 0x445566, 0x778899}, .rows = {2, 1, 0, 0},
                          .colorsUsed = 3, .headerSize = size};
        ASSERT_TRUE(load(palette.file())) << host.lastText();
        EXPECT_EQ(image().NumColors(), 3);
        EXPECT_EQ(pixel(0, 0), 2);
        EXPECT_EQ(colorAt(image(), 0, 0).red, 0x77);
        EXPECT_EQ(colorAt(image(), 1, 0).blue, 0x66);
        // The image keeps the plain header, so it saves as the bitmaps it always wrote.
        EXPECT_EQ(reinterpret_cast<const BitmapInfoHeader*>(image().Handle().data())->biSize, 40u);
        ASSERT_TRUE(load(Bmp{.width = 1, .height = 1, .bits = 24, .rows = {10, 20, 30, 0}, .headerSize = size}.file()));
        EXPECT_EQ(colorAt(image(), 0, 0).green, 20);
    }
}

// 16- and 32-bit pixels become blue, green, red bytes; a channel of n bits scales as v * 255 / (2^n - 1).
TEST_F(BmpTest, ReadsSixteenAndThirtyTwoBitPixels) {
    struct Case {
        const char* what;
        Bytes file;
        RGBQuad first, second;
    };
    // Words are little-endian: 0x43 0x04 is 0x0443, or 00001 00010 00011. Scaling drops the
    // fraction: red 1 * 255 / 31 = 8.2 gives 8, blue 3 gives 24.7 and so 24, and red 16 gives
    // 131.6 and so 131. In the red-on-top case 7, 8, 9, 10 reads as 0x0A090807, where the masks
    // take 10, 9, 8 and leave the lowest byte out. An alpha mask is accepted but its channel is
    // dropped.
    const Case cases[] = {
        // 5-5-5: 0x7FFF white; red 1, green 2, blue 3 -> 8, 16, 24
        {"16-bit plain", Bmp{.width = 2, .height = 1, .bits = 16, .rows = {0xFF, 0x7F, 0x43, 0x04}}.file(),
         rgb(255, 255, 255), rgb(8, 16, 24)},
        // 5-6-5 masks after the 40-byte header: green 63 -> 255, red 16 -> 131
        {"16-bit 5-6-5",
         Bmp{.width = 2, .height = 1, .bits = 16, .rows = {0xE0, 0x07, 0x00, 0x80}, .compression = kBiBitFields,
             .masks = {0xF800, 0x07E0, 0x001F}}.file(),
         rgb(0, 255, 0), rgb(131, 0, 0)},
        {"32-bit plain, fourth byte ignored", Bmp{.width = 2, .height = 1, .bits = 32, .rows = {1, 2, 3, 0x80, 4, 5, 6, 0xFF}}.file(),
         rgb(3, 2, 1), rgb(6, 5, 4)},
        {"32-bit red in the top byte",
         Bmp{.width = 2, .height = 1, .bits = 32, .rows = {0, 0, 0, 200, 7, 8, 9, 10}, .compression = kBiBitFields,
             .masks = {0xFF000000, 0x00FF0000, 0x0000FF00}, .headerSize = 124}.file(),
         rgb(200, 0, 0), rgb(10, 9, 8)},
        {"32-bit with an alpha mask",
         Bmp{.width = 2, .height = 1, .bits = 32, .rows = {1, 2, 3, 0, 4, 5, 6, 0}, .compression = kBiAlphaBitFields,
             .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}.file(),
         rgb(3, 2, 1), rgb(6, 5, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(c.file)) << host.lastText();
        EXPECT_EQ(image().BitCount(), 24);
        EXPECT_EQ(image().NumColors(), 0);
        for (int x = 0; x < 2; ++x) {
            const RGBQuad want = x ? c.second : c.first, got = colorAt(image(), x, 0);
            EXPECT_EQ(got.red, want.red) << x;
            EXPECT_EQ(got.green, want.green) << x;
            EXPECT_EQ(got.blue, want.blue) << x;
        }
    }
}

// Runs are clipped at the row's end and at the picture's top; skipped pixels are index 0.
TEST_F(BmpTest, ReadsRunLengthEncodedFiles) {
    const std::vector<std::uint32_t> colors(16, 0x010203);
    const auto rle = [&](int width, int height, std::uint16_t bits, Bytes codes) {
        return Bmp{.width = width, .height = height, .bits = bits, .colors = colors, .rows = std::move(codes), .colorsUsed = 16,
                   .compression = bits == 4 ? kBiRle4 : kBiRle8}.file();
    };
    struct Case {
        const char* what;
        Bytes file;
        std::vector<int> top, bottom;
    };
    // The first case by steps: 2, 5 writes two fives; 0, 3 starts a literal of 6, 7, 8 with a pad
    // byte to an even length, of which the 8 falls off the four-pixel row; 0, 0 ends the row; 0,
    // 2, 1, 0 skips one pixel to the right; 3, 9 writes three nines; 0, 1 ends the picture. The
    // pad must be consumed even when the literal is clipped, or the codes after it are read one
    // byte out of step.
    const Case cases[] = {
        {"8-bit runs and a padded literal",
         rle(4, 2, 8, {2, 5, 0, 3, 6, 7, 8, 0, 0, 0, 0, 2, 1, 0, 3, 9, 0, 1}),
         {0, 9, 9, 9}, {5, 5, 6, 7}},
        {"8-bit run longer than the row", rle(3, 2, 8, {255, 7, 0, 0, 2, 9, 0, 1}),
         {9, 9, 0}, {7, 7, 7}},
        {"literal longer than the row", rle(2, 2, 8, {0, 3, 1, 2, 3, 0, 0, 0, 1, 4, 0, 1}),
         {4, 0}, {1, 2}},
        {"delta past the top ends the picture", rle(2, 2, 8, {1, 3, 0, 2, 0, 9, 1, 8}),
         {0, 0}, {3, 0}},
        {"4-bit runs alternate nibbles, literal of 3", rle(5, 2, 4, {5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1}),
         {10, 11, 12, 0, 0}, {1, 2, 1, 2, 1}},
        {"no end-of-picture code after the last row", rle(1, 1, 8, {1, 4, 0, 0}), {4}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(c.file)) << host.lastText();
        EXPECT_EQ(image().NumColors(), 16);
        const int height = image().Height();
        for (std::size_t x = 0; x < c.top.size(); ++x) {
            EXPECT_EQ(pixel(int(x), 0), c.top[x]) << "top " << x;
            EXPECT_EQ(pixel(int(x), height - 1), c.bottom[x]) << "bottom " << x;
        }
    }
    // Clipped runs and a missing end code are tolerated in silence, not reported as a short file.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(BmpTest, Os2EightBitTableIsReadAtOffset26WhateverTheOffsetSays) {
    std::vector<std::uint32_t> colors(256);
    // Entry i is the grey i, i, i, so a table read from a wrong place shows in the values. Its
    // three-byte entries begin after the 14-byte file header and the 12-byte OS/2 header: 14 + 12
    // = 26.
    for (int i = 0; i < 256; ++i) colors[i] = std::uint32_t(i) * 0x010101;
    ASSERT_TRUE(load(Bmp{.width = 1, .height = 1, .bits = 8, .colors = colors, .rows = {42, 0, 0, 0}, .headerSize = 12}.file()));
    EXPECT_EQ(image().GetFormat(), Os2Bmp);
    RGBQuad got[256];
    image().GetColors(got);
    EXPECT_EQ(got[200].red, 200);
    EXPECT_EQ(pixel(0, 0), 42);
}

TEST_F(BmpTest, TopDownFileIsReadAsTopDown) {
    // Height -2: the first stored row is the top one.
    ASSERT_TRUE(load(Bmp{.width = 1, .height = -2, .bits = 8, .colors = std::vector<std::uint32_t>(256, 0),
                         .rows = {11, 0, 0, 0, 22, 0, 0, 0}}.file()));
    EXPECT_EQ(image().Height(), 2);
    EXPECT_EQ(pixel(0, 0), 11);
    EXPECT_EQ(pixel(0, 1), 22);
}

TEST_F(BmpTest, ColorsUsedAboveTheDepthIsLimited) {
    // One bit can address two entries, so the claimed 300 is cut to 2 and not used to size the
    // table.
    ASSERT_TRUE(load(Bmp{.width = 1, .height = 1, .bits = 1, .colors = {0, 0xFFFFFF}, .rows = {0x80, 0, 0, 0}, .colorsUsed = 300}.file()));
    EXPECT_EQ(image().NumColors(), 2);
}

TEST_F(BmpTest, RefusedFilesSayWhy) {
    // Sixteen bytes are exactly the rows of a 2 by 2 24-bit file: 6 bytes padded to 8, twice. Such
    // a case is refused for its header and not for missing data.
    const Bytes rows(16, 1);
    Bytes notBm = Bmp{.width = 2, .height = 2, .bits = 24, .rows = rows}.file();
    notBm[0] = 'X';
    notBm.resize(40);  // not a Targa either: colour-map type byte 'M' is out of range
    struct Case { const char* what; Bytes file; std::string message; };
    // What is wrong in the less obvious ones: masks 0xF800 and 0x0FE0 share bit 0x0800; the
    // cut-short runs end on a count without its value; 16-bit rows need 2 * 4 = 8 bytes and have
    // 6; a cut at 30 falls inside the 54 bytes of headers; a cut at 100 leaves 46 of the 1024
    // table bytes.
    const Case cases[] = {
        {"100-byte header", Bmp{.width = 2, .height = 2, .bits = 24, .rows = rows, .headerSize = 100}.file(),
         "Not a MS Windows or OS/2 Bitmap file:\n\n"},
        {"JPEG inside", Bmp{.width = 2, .height = 2, .bits = 24, .rows = rows, .compression = kBiJpeg}.file(),
         "Compressed Bitmap files are not supported:\n\n"},
        {"4-bit runs in an 8-bit file", Bmp{.width = 2, .height = 2, .bits = 8, .rows = rows, .compression = kBiRle4}.file(),
         "Compressed Bitmap files are not supported:\n\n"},
        {"bit fields in a 24-bit file",
         Bmp{.width = 2, .height = 2, .bits = 24, .rows = rows, .compression = kBiBitFields, .masks = {1, 2, 4}}.file(),
         "Compressed Bitmap files are not supported:\n\n"},
        {"OS/2 2.x Huffman",
         Bmp{.width = 2, .height = 2, .bits = 1, .colors = {0, 0}, .rows = rows, .compression = kOs2Huffman, .headerSize = 64}.file(),
         "Compressed Bitmap files are not supported:\n\n"},
        {"overlapping masks",
         Bmp{.width = 2, .height = 2, .bits = 16, .rows = rows, .compression = kBiBitFields, .masks = {0xF800, 0x0FE0, 0x001F}}.file(),
         "Not a MS Windows or OS/2 Bitmap file:\n\n"},
        {"a zero mask",
         Bmp{.width = 2, .height = 2, .bits = 32, .rows = rows, .compression = kBiBitFields, .masks = {0xFF0000, 0, 0xFF}}.file(),
         "Not a MS Windows or OS/2 Bitmap file:\n\n"},
        {"2 bits", Bmp{.width = 2, .height = 2, .bits = 2, .colors = {0, 0, 0, 0}, .rows = rows}.file(),
         "Only 24, 8, 4, or 1 bit bitmaps are supported:\n\n"},
        {"OS/2 0 bits", Bmp{.width = 2, .height = 2, .bits = 0, .rows = rows, .headerSize = 12}.file(),
         "Only 24, 8, 4, or 1 bit bitmaps are supported:\n\n"},
        {"OS/2 16 bits", Bmp{.width = 2, .height = 2, .bits = 16, .rows = rows, .headerSize = 12}.file(),
         "Only 24, 8, 4, or 1 bit bitmaps are supported:\n\n"},
        {"runs cut short",
         Bmp{.width = 2, .height = 2, .bits = 8, .colors = {0, 0}, .rows = {2, 1, 0, 0, 2}, .colorsUsed = 2, .compression = kBiRle8}.file(),
         "Short file: "},
        {"16-bit rows cut short", Bmp{.width = 2, .height = 2, .bits = 16, .rows = Bytes(6, 1)}.file(), "Short file: "},
        {"rows cut short", Bmp{.width = 2, .height = 2, .bits = 24, .rows = rows, .shortBy = 3}.file(), "Short file: "},
        {"header cut short", Bmp{.width = 2, .height = 2, .bits = 24, .rows = rows, .cutAt = 30}.file(), "Short file: "},
        {"colour table cut short",
         Bmp{.width = 1, .height = 1, .bits = 8, .colors = std::vector<std::uint32_t>(256, 0), .rows = {1, 0, 0, 0}, .cutAt = 100}.file(),
         "Short file: "},
        {"not BM", notBm, "File type is not supported:\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        EXPECT_FALSE(load(c.file));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text.substr(0, c.message.size()), c.message);
        EXPECT_EQ(host.messages[0].style, kMbIconExclamation);
    }
}

TEST_F(BmpTest, NameDoesNotDecide) {
    ASSERT_TRUE(load(Bmp{.width = 1, .height = 1, .bits = 24, .rows = {1, 2, 3, 0}}.file(), "Picture.JPG"));
    EXPECT_EQ(image().GetFormat(), WindowsBmp);
}

TEST_F(BmpTest, TinyFileThatIsNotJpegOrGifReachesTheTargaTest) {
    // Three bytes match no signature, so the file falls through to the Targa reader, whose message
    // for lack of data is the one expected.
    EXPECT_FALSE(load({1, 2, 3}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Unexpected end of file");
}

TEST_F(BmpTest, MissingFileOrFolderCannotBeOpened) {
    EXPECT_FALSE(loadFile(program.engine, image(), dir.file("nothing.bmp")));
    EXPECT_EQ(host.lastText(), "Cannot open:\n\n" + dir.file("nothing.bmp") + ": No such file or directory");
    // A folder opens as a stream on this system; it must not reach a reader as an empty file.
    std::filesystem::create_directory(dir.file("folder.bmp"));
    EXPECT_FALSE(loadFile(program.engine, image(), dir.file("folder.bmp")));
    EXPECT_EQ(host.lastText(), "Cannot open:\n\n" + dir.file("folder.bmp") + ": Is a directory");
    // Nor does a named pipe, and nobody writing to it must not make the program wait.
    ASSERT_EQ(::mkfifo(dir.file("pipe.bmp").c_str(), 0600), 0);
    EXPECT_FALSE(loadFile(program.engine, image(), dir.file("pipe.bmp")));
    EXPECT_EQ(host.lastText(), "Cannot open:\n\n" + dir.file("pipe.bmp"));
    // Paths have no length limit: the message names a long one in full.
    const std::string deep = dir.file(std::string(200, 'd') + "/" + std::string(200, 'f') + ".bmp");
    // Both name parts stay below the usual 255-byte limit for a single name, so the error is the
    // missing folder and not a name too long.
    EXPECT_FALSE(loadFile(program.engine, image(), deep));
    EXPECT_EQ(host.lastText(), "Cannot open:\n\n" + deep + ": No such file or directory");
}

// Saving: the smallest depth and a compact colour table.
TEST_F(BmpTest, WriterChoosesTheSmallestDepth) {
    struct Case { int colors; int bits; bool os2; };
    // Depth follows the length of the colour table: 16 entries still fit 4 bits, 17 need 8. The
    // OS/2 case with 5 colours goes to 4 bits, as no depth lies between 1 and 4. A count of 0
    // stands for a true-colour image.
    const Case cases[] = {{2, 1, false}, {16, 4, false}, {17, 8, false}, {0, 24, false}, {5, 4, true}, {256, 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        DIBImage& img = image();
        std::vector<RGBQuad> table(std::max(c.colors, 1));
        for (int i = 0; i < c.colors; ++i) table[i] = {std::uint8_t(i), std::uint8_t(i * 3), std::uint8_t(255 - i)};
        ASSERT_TRUE(img.Create(5, 3, c.colors == 0, table.data(), c.colors, 0));
        {
            ImageLock imgLock(img);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    // With 17 colours no index exceeds 4 + 2 * 2 = 8, so the expected 8 bits come
                    // from the table's length and not from the indexes in use.
                    if (c.colors) img.RowPtr(y)[x] = std::uint8_t((x + 2 * y) % c.colors);
                    else for (int k = 0; k < 3; ++k) img.RowPtr(y)[3 * x + k] = std::uint8_t(x * 40 + y * 7 + k);
                }
        }
        Block before = img.Duplicate();
        img.SetFormat(c.os2 ? Os2Bmp : WindowsBmp);
        const std::string path = dir.file("out.bmp");
        ASSERT_TRUE(saveFile(program.engine, img, path)) << host.lastText();
        Bytes file = readBytes(path);
        const int header = c.os2 ? 12 : 40;
        const int entry = c.os2 ? 3 : 4;
        // For OS/2 with 5 colours in 4 bits, 16 entries of 3 bytes make 48, so the rows start at
        // 14 + 12 + 48 = 74; three rows of 4 bytes give a file of 86 bytes.
        const int entries = c.os2 && c.colors ? 1 << c.bits : c.colors;  // OS/2 tables are full length
        ASSERT_GE(file.size(), 30u);
        EXPECT_EQ(le32(file.data() + 2), file.size());
        EXPECT_EQ(le32(file.data() + 14), std::uint32_t(header));
        EXPECT_EQ(le32(file.data() + 10), std::uint32_t(14 + header + entry * entries));
        EXPECT_EQ(c.os2 ? le16(file.data() + 24) : le16(file.data() + 28), c.bits);
        EXPECT_EQ(file.size(), 14 + header + entry * entries + strideFor(5, c.bits) * 3);
        // Read back: the same pixels and colours.
        DIBImage back;
        ASSERT_TRUE(loadFile(program.engine, back, path));
        // A 5-colour image saved as OS/2 comes back with 16 entries, as that header has no field
        // for a colour count.
        EXPECT_EQ(back.NumColors(), entries);
        {
            ImageLock backLock(back), imgLock(img);
            for (int y = 0; y < 3; ++y)
                EXPECT_EQ(0, std::memcmp(back.RowPtr(y), img.RowPtr(y), 5 * (c.colors ? 1 : 3)));
        }
        EXPECT_EQ(0, std::memcmp(before.data(), img.Handle().data(), before.size())) << "saving changed the image";
    }
}

TEST_F(BmpTest, SaveOfUnknownFormatLeavesTheOldFile) {
    const std::string path = dir.file("keep.bmp");
    writeBytes(path, {1, 2, 3});
    ASSERT_TRUE(image().Create(2, 2, true, nullptr, 0, 0));
    image().SetFormat(NoFormat);  // a code no row writes
    EXPECT_FALSE(saveFile(program.engine, image(), path));
    EXPECT_EQ(host.lastText(), "File type is not supported:\n\n" + path);
    EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary left behind";
}

TEST_F(BmpTest, CancelledSaveLeavesTheOldFileAndNoTemporary) {
    const std::string path = dir.file("keep.bmp");
    writeBytes(path, {9, 9});
    RGBQuad two[2] = {{0, 0, 0}, {255, 255, 255}};
    ASSERT_TRUE(image().Create(8, 10, false, two, 2, 0));
    image().SetFormat(WindowsBmp);
    host.cancelAtPump(4);
    EXPECT_FALSE(saveFile(program.engine, image(), path));
    EXPECT_EQ(readBytes(path), (Bytes{9, 9}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(image().IsEmpty()) << "saving never changes the image";
}

TEST_F(BmpTest, CancelledLoadLeavesNoImage) {
    Bytes rows(4 * 50, 0xAA);
    // An image is put there first, so that finding none afterwards shows the cancelled read
    // discarded it.
    ASSERT_FALSE(image().Create(3, 3, true, nullptr, 0, 0) == false);
    host.cancelAtPump(10);
    EXPECT_FALSE(load(Bmp{.width = 8, .height = 50, .bits = 1, .colors = {0, 0xFFFFFF}, .rows = rows}.file()));
    EXPECT_TRUE(image().IsEmpty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(fileIoState(program.engine, image()), IoState::Idle);
}

TEST_F(BmpTest, SaveKeepsPermissionsAndFollowsLinks) {
    const std::string real = dir.file("real.bmp"), link = dir.file("link.bmp");
    writeBytes(real, {1});
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(image().Create(2, 2, true, nullptr, 0, 0));
    image().SetFormat(WindowsBmp);
    // The new bytes have to land in the file the link leads to; renaming a finished file over the
    // path as given would replace the link itself.
    ASSERT_TRUE(saveFile(program.engine, image(), link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_GT(readBytes(real).size(), 50u);
    struct stat st;
    ::stat(real.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A link to a file not made yet: the save makes it and the link stays.
    const std::string dangling = dir.file("dangling.bmp");
    // The target is relative, so it must be resolved from the link's folder and not from the
    // working directory.
    std::filesystem::create_symlink("made.bmp", dangling);
    ASSERT_TRUE(saveFile(program.engine, image(), dangling));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_GT(readBytes(dir.file("made.bmp")).size(), 50u);
}

TEST_F(BmpTest, SaveIntoMissingFolderCannotCreate) {
    ASSERT_TRUE(image().Create(2, 2, true, nullptr, 0, 0));
    image().SetFormat(WindowsBmp);
    const std::string path = dir.file("no/such/dir.bmp");
    EXPECT_FALSE(saveFile(program.engine, image(), path));
    EXPECT_EQ(host.lastText(), "Cannot create:\n\n" + path + ": No such file or directory");
}

TEST_F(BmpTest, SaveKeepsTheOwnerWhereItMay) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file away";
    const std::string path = dir.file("theirs.bmp");
    writeBytes(path, {7});
    // A new file made by root would belong to root, so a save that replaces this one has to hand
    // it back to the old owner and group.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(image().Create(2, 2, true, nullptr, 0, 0));
    image().SetFormat(WindowsBmp);
    ASSERT_TRUE(saveFile(program.engine, image(), path));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

TEST_F(BmpTest, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::string path = dir.file("locked.bmp");
    writeBytes(path, {7});
    ::chmod(path.c_str(), 0444);
    ASSERT_TRUE(image().Create(2, 2, true, nullptr, 0, 0));
    image().SetFormat(WindowsBmp);
    // Replacing a file by renaming needs write permission on the folder, not on the file, so the
    // file's own read-only mode has to be respected separately.
    EXPECT_FALSE(saveFile(program.engine, image(), path));
    EXPECT_EQ(host.lastText(), "Cannot create:\n\n" + path + ": Permission denied");
    EXPECT_EQ(readBytes(path), (Bytes{7}));
}

// A pipe or a device takes the bytes itself: it is never replaced by a file.
TEST_F(BmpTest, SaveIntoAPipeWritesThrough) {
    const std::string fifo = dir.file("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first, without blocking, because opening a pipe for writing
    // normally waits for a reader and this test has one thread.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    RGBQuad two[2] = {{0, 0, 0}, {255, 255, 255}};
    ASSERT_TRUE(image().Create(8, 4, false, two, 2, 0));
    image().SetFormat(WindowsBmp);
    ASSERT_TRUE(saveFile(program.engine, image(), dir.file("plain.bmp")));
    // The 78 bytes, 14 + 40 + 8 + 4 * 4, fit the pipe's buffer, so the save can finish before
    // anything is read.
    ASSERT_TRUE(saveFile(program.engine, image(), fifo));
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    Bytes got(200);
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(n > 0 ? std::size_t(n) : 0);
    EXPECT_EQ(got, readBytes(dir.file("plain.bmp")));
}

TEST(FitWithin, Examples) {
    // The box is filled as far as the proportions allow, enlarging too: 100 x 50 becomes 320 x
    // 160. For 2000 x 100 in 1024 x 700 the height would be 51.2, which becomes 51, and the width
    // expected is 51 * 20 = 1020 and not 1024, so that the whole numbers keep the 20 to 1 shape.
    struct Case { int w, h, bw, bh, ew, eh; } cases[] = {
        {640, 480, 320, 320, 320, 240}, {100, 50, 320, 320, 320, 160},
        {2000, 100, 1024, 700, 1020, 51}, {500, 400, 1024, 700, 875, 700},
    };
    for (const auto& c : cases) {
        int w, h;
        fitWithin(c.w, c.h, c.bw, c.bh, w, h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

TEST_F(BmpTest, ResizeOnLoadOnlyToShrink) {
    // The sizes expected below fit a box of 1024 by 700, the height being 760 - 60.
    host.screen = {1024, 760, 60};
    program.settings.setResizeOnLoad(102);
    // rows must already hold the padding: widths 2000 and 500 need none, but width 1 takes 4 bytes
    // a row.
    const auto eightBit = [](int width, int height, Bytes rows) {
        const std::vector<std::uint32_t> black(256, 0);
        return Bmp{.width = width, .height = height, .bits = 8, .colors = black, .rows = std::move(rows)}.file();
    };
    ASSERT_TRUE(load(eightBit(2000, 100, Bytes(2000 * 100, 3))));
    EXPECT_EQ(image().Width(), 1020);
    EXPECT_EQ(image().Height(), 51);
    ASSERT_TRUE(load(eightBit(500, 400, Bytes(500 * 400, 3))));
    EXPECT_EQ(image().Width(), 500);
    program.settings.setResizeOnLoad(104);
    ASSERT_TRUE(load(eightBit(500, 400, Bytes(500 * 400, 3))));
    EXPECT_EQ(image().Width(), 875);
    EXPECT_EQ(image().Height(), 700);
    // A sliver whose narrow side would round to nothing keeps one pixel of it.
    program.settings.setResizeOnLoad(102);
    // 700 / 2000 scales the width of 1 to 0.35, which must not become 0.
    ASSERT_TRUE(load(eightBit(1, 2000, Bytes(4 * 2000, 3))));
    EXPECT_EQ(image().Width(), 1);
    EXPECT_EQ(image().Height(), 700);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(BmpTest, ProbeReportsSizes) {
    writeBytes(dir.file("a.bmp"), Bmp{.width = 7, .height = 9, .bits = 24, .rows = Bytes(9 * 24, 0)}.file());
    ProbeResult probe = probeFormatAndSize(program.engine, dir.file("a.bmp"));
    EXPECT_EQ(probe.format, WindowsBmp);
    EXPECT_EQ(probe.width, 7);
    EXPECT_EQ(probe.height, 9);
    const Bytes os2 = Bmp{.width = 3, .height = 4, .bits = 24, .rows = Bytes(4 * 12, 0), .headerSize = 12}.file();
    probe = probeBytes(program.engine, os2, "b.bmp");
    // The probe gives WindowsBmp for a file with the OS/2 header too, whereas a full load of such
    // a file yields Os2Bmp. No file called b.bmp exists here; the bytes come from memory.
    EXPECT_EQ(probe.format, WindowsBmp);
    EXPECT_EQ(probe.width, 3);
    EXPECT_EQ(probe.height, 4);
}

}  // namespace

// The progress title is put back when a read or a write ends, however it ends.
TEST_F(BmpTest, ReadAndWriteRestoreTheTitle) {
    const Bytes oneBit = Bmp{.width = 8, .height = 4, .bits = 1, .colors = {0, 0xFFFFFF}, .rows = Bytes(16, 0x5A)}.file();
    ASSERT_TRUE(load(oneBit));
    EXPECT_FALSE(host.titles.empty());
    EXPECT_EQ(host.titleRestores, 1);
    image().SetFormat(WindowsBmp);
    ASSERT_TRUE(saveFile(program.engine, image(), dir.file("out.bmp")));
    EXPECT_EQ(host.titleRestores, 2);
    // The pump count runs on from the earlier load and save, so the cancel is set relative to it.
    host.cancelAtPump(host.pumps + 2);
    EXPECT_FALSE(load(oneBit));
    EXPECT_EQ(host.titleRestores, 3);
    EXPECT_FALSE(load(Bytes(oneBit.begin(), oneBit.end() - 5)));
    EXPECT_EQ(host.titleRestores, 4);
}

// While a save runs, its temporary file is named for a signal handler to remove.
TEST_F(BmpTest, WhileWritingNothingIsNamedBesideTheTarget) {
    const int probe = openUnnamedIn(dir.path(), 0600);
    if (probe < 0)
        GTEST_SKIP() << "no unnamed files on this file system: the named temporary file is used";
    ::close(probe);
    // The save calls processEvents while it runs, which gives this host a look at the folder in
    // mid-save. It looks once, as long as entries is negative; starting with "unseen" and -1 makes
    // a save that never pumps fail the checks.
    struct PeekingHost : TestHost {
        std::string folder, pending = "unseen";
        long entries = -1;
        bool processEvents() override {
            if (entries < 0) {
                pending = pendingSaveFile();
                entries = std::distance(std::filesystem::directory_iterator(folder), {});
            }
            return TestHost::processEvents();
        }
    } peeking;
    peeking.folder = dir.path();
    // installed is declared after peeking and so is destroyed first: the host is no longer in
    // place when it goes.
    ScopedHost installed(peeking);
    RGBQuad two[2] = {{0, 0, 0}, {255, 255, 255}};
    ASSERT_TRUE(image().Create(8, 4, false, two, 2, 0));
    image().SetFormat(WindowsBmp);
    ASSERT_TRUE(saveFile(program.engine, image(), dir.file("out.bmp")));
    EXPECT_EQ(peeking.pending, "");
    EXPECT_EQ(peeking.entries, 0);
    // Replacing a file: the old one stays alone in the folder until the new one is complete.
    peeking.entries = -1;
    ASSERT_TRUE(saveFile(program.engine, image(), dir.file("out.bmp")));
    EXPECT_EQ(peeking.entries, 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_STREQ(pendingSaveFile(), "");
}

// A complete unnamed file takes a free name of the pattern: a second one leaves the first alone.
TEST_F(BmpTest, AnUnnamedFileTakesAFreeNameOfThePattern) {
    const std::string pattern = dir.file(".out.bmp.vzXXXXXX");
    std::vector<std::string> names;
    for (const char* text : {"first", "second"}) {
        const int fd = openUnnamedIn(dir.path(), 0600);
        if (fd < 0)
            GTEST_SKIP() << "no unnamed files on this file system";
        ASSERT_EQ(::write(fd, text, std::strlen(text)), ssize_t(std::strlen(text)));
        // Naming must come before close, as an unnamed file is gone with its last descriptor.
        names.push_back(nameUnnamedLike(fd, pattern));
        ::close(fd);
        ASSERT_EQ(names.back().size(), pattern.size());
        EXPECT_EQ(names.back().compare(0, pattern.size() - 6, pattern, 0, pattern.size() - 6), 0);
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(readBytes(names[0]), Bytes({'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(readBytes(names[1]).size(), 6u);
}

// A save removes the temporary files a killed save left in its folder: only ours by their exact
// name, only regular files, and never one a running save holds.
TEST_F(BmpTest, ASaveRemovesTheStaleTemporaryFilesOfOurs) {
    const Bytes left = {'o', 'l', 'd'};
    // The shape is a dot, the target's name, .vz and six letters or digits; ..ini.vzqwerty belongs
    // to a target called .ini. Two of the three belong to targets other than out.bmp, since a save
    // tidies its whole folder.
    const char* stale[] = {".out.bmp.vzAbC123", ".photo.jpg.vz9zZ0aA", "..ini.vzqwerty"};
    // The first six each break one rule: a character that is no letter or digit, no leading dot,
    // five or seven characters at the end, an empty target name, another tag. The last one,
    // .held.bmp.vzHe1d00, has the right shape and is spared because of its lock.
    const char* notOurs[] = {".out.bmp.vzAB!123", "out.bmp.vzABCDEF", ".out.bmp.vzABCDE", ".out.bmp.vzABCDEFG",
                             "..vzABCDEF", ".out.bmp.tmABCDEF", ".held.bmp.vzHe1d00"};
    for (const char* name : stale) writeBytes(dir.file(name), left);
    for (const char* name : notOurs) writeBytes(dir.file(name), left);
    // Another save's file: its lock is held for as long as it runs.
    const int held = ::open(dir.file(".held.bmp.vzHe1d00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock locks belong to the open file and not to the process, so a cleanup that opens the file
    // again in this same process meets the lock as it would another program's.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A link of the pattern leads to a file that is not ours to remove.
    writeBytes(dir.file("victim.bmp"), left);
    // If the link were followed, it would pass for a regular file; both it and victim.bmp must
    // survive.
    std::filesystem::create_symlink("victim.bmp", dir.file(".link.bmp.vzL1nk00"));
    std::filesystem::create_directory(dir.file(".dir.bmp.vzD1r000"));

    RGBQuad two[2] = {{0, 0, 0}, {255, 255, 255}};
    ASSERT_TRUE(image().Create(8, 4, false, two, 2, 0));
    image().SetFormat(WindowsBmp);
    ASSERT_TRUE(saveFile(program.engine, image(), dir.file("out.bmp")));
    ::close(held);

    for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const char* name : notOurs) EXPECT_EQ(readBytes(dir.file(name)), left) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(".link.bmp.vzL1nk00")));
    EXPECT_EQ(readBytes(dir.file("victim.bmp")), left);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(".dir.bmp.vzD1r000")));
}

// A named temporary file is held while its descriptor is open: a cleanup meanwhile leaves it,
// one after the save was killed removes it.
TEST_F(BmpTest, ANamedTemporaryFileIsHeldWhileOpen) {
    // tempPath goes in as a pattern and comes back as the name really made; the descriptor holds
    // the file.
    std::string tempPath = temporaryPattern(dir.file("out.bmp"));
    const int fd = createHeldTemporary(tempPath);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(tempPath.compare(0, tempPath.size() - 6, dir.file(".out.bmp.vz")), 0);
    removeStaleTemporaries(dir.path());
    EXPECT_TRUE(std::filesystem::exists(tempPath));
    ::close(fd);
    // Closing the descriptor gives up the hold, as the death of the process would, so the same
    // file now counts as stale.
    removeStaleTemporaries(dir.path());
    EXPECT_FALSE(std::filesystem::exists(tempPath));
}
