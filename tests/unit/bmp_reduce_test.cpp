// Reading bitmap files onto palettes, as the quantizing options ask.

#include <gtest/gtest.h>

#include "core/color_mapper.h"
#include "formats/dispatch.h"
#include "shell/program_state.h"
#include "tests/unit/color_oracle.h"
#include "tests/unit/pixel_support.h"
#include "tests/unit/test_support.h"

namespace {

using oracle::Rgb;

// The low byte goes first and bits above the sixteenth are dropped: 0x0136 is stored as 36 01.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
// The low half goes first. A negative height arrives as its two's complement, so -10 is stored as
// F6 FF FF FF.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A Windows bitmap file; rows are given bottom row first as the file keeps them.
// 24 bits: blue, green, red per pixel; fewer bits: one index per pixel, packed here.
// With topDown the file says so by a negative height and keeps the top row first.
std::vector<std::uint8_t> bitmapFile(int width, int height, int bits, const std::vector<RGBQuad>& colors,
                                     const std::vector<std::uint8_t>& pixels, bool topDown = false) {
    // Rows are padded to four bytes: 45 pixels of 24 bits fill 135 bytes and take 136, while 45
    // pixels of 1 bit take 8.
    const std::uint32_t rowBytes = std::uint32_t((width * bits + 31) / 32 * 4);
    const std::uint32_t offset = 14 + 40 + std::uint32_t(colors.size()) * 4;
    std::vector<std::uint8_t> out = {'B', 'M'};
    put32(out, offset + rowBytes * height);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(topDown ? -height : height));
    put16(out, 1);
    put16(out, unsigned(bits));
    put32(out, 0);
    put32(out, rowBytes * height);
    put32(out, 0);
    put32(out, 0);
    // The table's length is stated, so a file with 200 colours at 8 bits is read with 200 entries
    // and not the 256 its depth allows.
    put32(out, std::uint32_t(colors.size()));
    put32(out, 0);
    for (const RGBQuad& c : colors)
        out.insert(out.end(), {c.blue, c.green, c.red, 0});
    for (int i = 0; i < height; ++i) {
        // The pixels come bottom row first, so a top-down file starts with the last row given,
        // height - 1.
        const int y = topDown ? height - 1 - i : i;
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                std::copy_n(&pixels[3 * (std::size_t(y) * width + x)], 3, &row[3 * x]);
            } else {
                const int v = pixels[std::size_t(y) * width + x];
                const int perByte = 8 / bits;
                // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1
                // by 0, at 1 bit x = 0 shifts by 7. At 8 bits the shift is 0.
                row[x / perByte] |= std::uint8_t(v << (8 - bits * (x % perByte + 1)));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Writes a 45 by 10 true-colour picture for each test, so that a reducing read can be compared
// with a plain read reduced afterwards. A test sets the options, loads through program.engine and
// then calls expectSameAsReduced. Members are built in the order declared, so dir has to stay
// ahead of path.
class BmpReduceTest : public ::testing::Test {
protected:
    BmpReduceTest() {
        std::vector<Rgb> rgb = oracle::photoLike(w, h, 11);
        for (int y = 0; y < h; ++y) {
            const auto row = oracle::bgrRow(rgb, w, y);
            // Rows are joined without padding, because bitmapFile finds a pixel at 3 * (y * width
            // + x). Row 0 becomes the bottom row of the picture.
            trueColor.insert(trueColor.end(), row.begin(), row.end());
        }
        writeBytes(path, bitmapFile(w, h, 24, {}, trueColor));
        setProgressFile(path);
    }
    // The Windows colours take precedence over the number asked for: with windows set, a request
    // for 256 still gives 16. Palette files are mapped onto them even when quantize is false.
    void options(bool quantize, bool windows, int colors, bool dither) {
        program.settings.setNeedQuantizeRead(quantize);
        program.settings.setUseSysPalette(windows);
        program.settings.setNColorsCreatePal(colors);
        program.settings.setUseDithering(dither);
    }
    // The file read in its own colours, then reduced as an image operation would.
    void expectSameAsReduced(DIBImage& read, const std::string& file, int n, bool dither, bool windows) {
        // A new state has none of the options set on program, so this read leaves the colours for
        // ReduceColors to handle.
        ProgramState plain;
        DIBImage expected;
        ASSERT_TRUE(loadFile(plain.engine, expected, file));
        // A mapper of its own keeps the expected result free of colours gathered by the read under
        // test.
        ColorMapper mapper;
        ASSERT_TRUE(expected.ReduceColors(mapper, n, dither, windows));
        EXPECT_EQ(read.BitCount(), 8);
        EXPECT_EQ(colorsOf(read), colorsOf(expected));
        EXPECT_EQ(indexesOf(read), indexesOf(expected));
        const auto* header = reinterpret_cast<const BitmapInfoHeader*>(read.Handle().data());
        EXPECT_EQ(header->biClrImportant, header->biClrUsed);
        EXPECT_EQ(header->biSizeImage, read.ImageBytes());
    }

    HostFixture fixture;
    TempDir dir;
    ProgramState program;
    const int w = 45, h = 10;
    const std::string path = dir.file("photo.bmp");
    std::vector<std::uint8_t> trueColor;
};

TEST_F(BmpReduceTest, TrueColorOntoChosenColorsInTwoPasses) {
    // The same engine serves all six reads, so anything its mapper kept from an earlier one could
    // show up as a difference here.
    for (int n : {256, 40, 2})
        for (bool dither : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << " colours, dither " << dither);
            options(true, false, n, dither);
            fixture.host.titles.clear();
            DIBImage image;
            ASSERT_TRUE(loadFile(program.engine, image, path));
            expectSameAsReduced(image, path, n, dither, false);
            // One progress step per row and pass: 0 % ... 95 % over twice the height.
            ASSERT_EQ(fixture.host.titles.size(), std::size_t(2 * h));
            // Step i of 20 shows i * 100 / 20, so step 10 gives 50 and step 19 gives 95. The count
            // above is taken after the comparison, so it also needs the plain read and
            // ReduceColors to add no titles.
            EXPECT_EQ(fixture.host.titles[h], "photo.bmp-50%");
            EXPECT_EQ(fixture.host.titles.back(), "photo.bmp-95%");
        }
}

TEST_F(BmpReduceTest, TrueColorOntoWindowsColorsInOnePass) {
    for (bool dither : {false, true}) {
        options(true, true, 256, dither);
        fixture.host.titles.clear();
        DIBImage image;
        ASSERT_TRUE(loadFile(program.engine, image, path));
        EXPECT_EQ(image.NumColors(), 16);
        expectSameAsReduced(image, path, 16, dither, true);
        // The Windows colours are fixed, so no pass is spent choosing them. Ten rows end at 9 *
        // 100 / 10 = 90 %.
        ASSERT_EQ(fixture.host.titles.size(), std::size_t(h));
        EXPECT_EQ(fixture.host.titles.back(), "photo.bmp-90%");
    }
}

// A 32-bit file of the same pixels reduces to the same image, on either path.
TEST_F(BmpReduceTest, ThirtyTwoBitFileReducesLikeItsTwentyFourBitTwin) {
    std::vector<std::uint8_t> wide = bitmapFile(w, h, 24, {}, trueColor);
    // Keeps the 54 header bytes and drops the rows. Byte 28, which is 14 + 14, is the low byte of
    // the bit count.
    wide.resize(14 + 40);
    wide[28] = 32;
    // A row takes 45 * 4 = 180 bytes, already a multiple of four, so it needs no padding. The
    // fourth byte is 0x55 rather than 0 to show that it has no effect on the colours.
    for (std::size_t i = 0; i < trueColor.size(); i += 3)
        wide.insert(wide.end(), {trueColor[i], trueColor[i + 1], trueColor[i + 2], 0x55});
    const std::string widePath = dir.file("wide.bmp");
    writeBytes(widePath, wide);
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows);
        options(true, windows, 40, false);
        DIBImage image;
        ASSERT_TRUE(loadFile(program.engine, image, widePath));
        expectSameAsReduced(image, path, windows ? 16 : 40, false, windows);
    }
}

TEST_F(BmpReduceTest, PaletteFilesOntoWindowsColors) {
    // Files of 1 and 4 bits report their ten rows twice, 8-bit files once.
    struct Case { int bits, colors; std::size_t titles; } cases[] = {{1, 2, 2 * 10}, {4, 16, 2 * 10}, {8, 200, 10}};
    for (const Case& c : cases) {
        std::vector<RGBQuad> colors(c.colors);
        for (int i = 0; i < c.colors; ++i)
            colors[i] = RGBQuad{std::uint8_t(i * 37), std::uint8_t(255 - i), std::uint8_t(i * 101), 0};
        std::vector<std::uint8_t> indexes(std::size_t(w) * h);
        // The i / w term shifts the pattern by one entry per row: with 200 colours, pixel 45 gets
        // (585 + 1) % 200 = 186.
        for (std::size_t i = 0; i < indexes.size(); ++i)
            indexes[i] = std::uint8_t((i * 13 + i / w) % c.colors);
        const std::string file = dir.file("palette" + std::to_string(c.bits) + ".bmp");
        writeBytes(file, bitmapFile(w, h, c.bits, colors, indexes));
        for (bool dither : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, dither " << dither);
            options(false, true, 256, dither);
            fixture.host.titles.clear();
            DIBImage image;
            ASSERT_TRUE(loadFile(program.engine, image, file));
            // Counted before expectSameAsReduced, which reads the same file again and could add
            // titles.
            EXPECT_EQ(fixture.host.titles.size(), c.titles);
            EXPECT_EQ(image.NumColors(), 16);
            expectSameAsReduced(image, file, 16, dither, true);
        }
    }
}

TEST_F(BmpReduceTest, TopDownFileGivesTheSameImage) {
    const std::string file = dir.file("topdown.bmp");
    writeBytes(file, bitmapFile(w, h, 24, {}, trueColor, true));
    for (bool windows : {false, true}) {
        options(true, windows, 64, false);
        DIBImage image;
        ASSERT_TRUE(loadFile(program.engine, image, file));
        // The reference is the bottom-up file at path, so a flipped picture would fail here.
        expectSameAsReduced(image, path, windows ? 16 : 64, false, windows);
    }
}

TEST_F(BmpReduceTest, CancelInTheSecondPassEndsTheRead) {
    options(true, false, 64, true);
    // The first pass takes ten steps, so step 13 falls in the second, when colours are already
    // chosen but the image is unfinished. Unlike a short file, a cancelled read keeps no rows and
    // shows no message.
    fixture.host.cancelAtPump(h + 3);
    DIBImage image;
    EXPECT_FALSE(loadFile(program.engine, image, path));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_TRUE(fixture.host.messages.empty());
}

// A file cut inside row 6: the image keeps the six rows read whole, mapped onto colours chosen
// from them; the rows never read stay at entry 0.
TEST_F(BmpReduceTest, ShortFileKeepsTheRowsRead) {
    const std::size_t rowBytes = (w * 3 + 3) / 4 * 4;
    auto bytes = readBytes(path);
    // 54 + 6 * 136 + 10 = 880 bytes: six whole rows and ten bytes of the next.
    bytes.resize(54 + 6 * rowBytes + 10);
    writeBytes(path, bytes);
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "windows colours" : "chosen colours");
        options(true, windows, 32, false);
        fixture.host.messages.clear();
        DIBImage image;
        EXPECT_FALSE(loadFile(program.engine, image, path));
        ASSERT_EQ(fixture.host.messages.size(), 1u);
        EXPECT_EQ(fixture.host.lastText(), "Short file: " + path);
        ASSERT_FALSE(image.IsEmpty());

        ColorMapper reference;
        if (windows) {
            reference.LoadWindowsColors();
        } else {
            reference.ClearColorCache();
            // The six rows lie end to end in trueColor, so they can be added as one row of 270
            // pixels.
            reference.AddRowRGB(trueColor.data(), 6 * w);
            reference.SelectColors(32);
        }
        const std::vector<RGBQuad> map(reference.ColormapEntries(), reference.ColormapEntries() + reference.ColormapCount());
        EXPECT_EQ(colorsOf(image), map);
        std::vector<std::uint8_t> expected(std::size_t(w) * h, 0);
        // Both arrays follow the file's row order, bottom row first, so the first 270 entries are
        // the rows read. Red is at 3 * x + 2 because pixels are stored blue first.
        for (int x = 0; x < 6 * w; ++x)
            expected[x] = std::uint8_t(oracle::nearestForCell(map.data(), int(map.size()), trueColor[3 * x + 2],
                                                              trueColor[3 * x + 1], trueColor[3 * x]));
        EXPECT_EQ(indexesOf(image), expected);
    }
}

TEST_F(BmpReduceTest, NoColorMapperIsOutOfMemory) {
    options(true, false, 256, true);
    // Choosing colours cannot start without a mapper, and the read has to report that instead of
    // using the null pointer.
    program.engine.colorMapper = nullptr;
    DIBImage image;
    EXPECT_FALSE(loadFile(program.engine, image, path));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(fixture.host.lastText(), "Not enough memory !");
}

}  // namespace
