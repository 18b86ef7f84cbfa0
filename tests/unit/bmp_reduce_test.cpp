// Reading bitmap files onto palettes, as the quantizing options ask.

#include <gtest/gtest.h>

#include "core/color_mapper.h"
#include "formats/dispatch.h"
#include "shell/program_state.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/unit/color_oracle.h"
#include "tests/unit/pixel_support.h"
#include "tests/unit/test_support.h"

namespace {

using oracle::Rgb;

// Writes a synthetic 45 by 10 picture as photo.bmp, loads it under various settings and compares
// the result with a reference reduced after loading. Googletest builds a new fixture for each
// test, so a test may overwrite photo.bmp without affecting the next.
class BmpReduceTest : public ::testing::Test {
protected:
    BmpReduceTest() {
        std::vector<Rgb> rgb = oracle::photoLike(w, h, 11);
        // bgrRow yields blue, green, red triples without padding: 3 * 45 = 135 bytes a row, where
        // the file row takes 136. The tests rely on that tight layout when they index trueColor at
        // 3 * w * y.
        for (int y = 0; y < h; ++y) {
            const auto row = oracle::bgrRow(rgb, w, y);
            trueColor.insert(trueColor.end(), row.begin(), row.end());
        }
        writeBytes(path, photo().file());
        setProgressFile(path);
    }
    // The picture as a 24-bit file; trueColor holds its rows bottom first, as the file keeps them.
    BitmapFixture photo() const { return {.width = w, .height = h, .bits = 24, .rows = packRows(w, 24, trueColor)}; }
    // With windows set the tests expect 16 colours whatever colors says. The settings belong to
    // program, so the separate ProgramState in expectSameAsReduced does not see them.
    void options(bool quantize, bool windows, int colors, bool dither) {
        program.settings.setNeedQuantizeRead(quantize);
        program.settings.setUseSysPalette(windows);
        program.settings.setNColorsCreatePal(colors);
        program.settings.setUseDithering(dither);
    }
    // The file read in its own colours, then reduced as an image operation would.
    void expectSameAsReduced(DIBImage& read, const std::string& file, int n, bool dither, bool windows) {
        ProgramState plain;
        DIBImage expected;
        ASSERT_TRUE(loadFile(plain.engine, expected, file));
        ColorMapper mapper;
        ASSERT_TRUE(expected.ReduceColors(mapper, n, dither, windows));
        EXPECT_EQ(read.BitCount(), 8);
        EXPECT_EQ(colorsOf(read), colorsOf(expected));
        EXPECT_EQ(indexesOf(read), indexesOf(expected));
        // Colours and pixels could match while the header still described the deeper file, so its
        // counts and image size are checked too.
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
            // With 20 steps each is worth 5 %: title 10 opens the second pass at 10 / 20 = 50 %,
            // and the last, number 19, shows 95 %.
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
        // The 256 asked for gives way to the 16 Windows colours. They are fixed in advance, so no
        // pass is spent on choosing them, and ten steps end at 9 / 10 = 90 %.
        EXPECT_EQ(image.NumColors(), 16);
        expectSameAsReduced(image, path, 16, dither, true);
        ASSERT_EQ(fixture.host.titles.size(), std::size_t(h));
        EXPECT_EQ(fixture.host.titles.back(), "photo.bmp-90%");
    }
}

// A 32-bit file of the same pixels reduces to the same image, on either path.
TEST_F(BmpReduceTest, ThirtyTwoBitFileReducesLikeItsTwentyFourBitTwin) {
    std::vector<std::uint8_t> pixels;
    // The fourth byte is not zero, so a reader that let it leak into a colour would differ from
    // the 24-bit reference.
    for (std::size_t i = 0; i < trueColor.size(); i += 3)
        pixels.insert(pixels.end(), {trueColor[i], trueColor[i + 1], trueColor[i + 2], 0x55});
    BitmapFixture wide = photo();
    wide.bits = 32;
    wide.rows = packRows(w, 32, pixels);
    const std::string widePath = dir.file("wide.bmp");
    writeBytes(widePath, wide.file());
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows);
        options(true, windows, 40, false);
        DIBImage image;
        ASSERT_TRUE(loadFile(program.engine, image, widePath));
        expectSameAsReduced(image, path, windows ? 16 : 40, false, windows);
    }
}

TEST_F(BmpReduceTest, PaletteFilesOntoWindowsColors) {
    struct Case { int bits, colors; std::size_t titles; } cases[] = {{1, 2, 2 * 10}, {4, 16, 2 * 10}, {8, 200, 10}};
    for (const Case& c : cases) {
        std::vector<std::uint32_t> colors(c.colors);
        // Green falls by one per entry, so all entries differ. Red and blue keep the low byte:
        // entry 3 has red 303 - 256 = 47, green 252 and blue 111.
        for (int i = 0; i < c.colors; ++i)
            colors[i] = std::uint32_t(std::uint8_t(i * 101)) << 16 | std::uint32_t(255 - i) << 8 | std::uint8_t(i * 37);
        std::vector<std::uint8_t> indexes(std::size_t(w) * h);
        for (std::size_t i = 0; i < indexes.size(); ++i)
            indexes[i] = std::uint8_t((i * 13 + i / w) % c.colors);
        const std::string file = dir.file("palette" + std::to_string(c.bits) + ".bmp");
        writeBytes(file, BitmapFixture{.width = w, .height = h, .bits = std::uint16_t(c.bits), .colors = colors,
                                       .rows = packRows(w, c.bits, indexes), .colorsUsed = std::uint32_t(c.colors)}.file());
        for (bool dither : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, dither " << dither);
            // Quantizing is off here: the Windows palette setting alone is enough to reduce a file
            // that has a palette.
            options(false, true, 256, dither);
            fixture.host.titles.clear();
            DIBImage image;
            ASSERT_TRUE(loadFile(program.engine, image, file));
            EXPECT_EQ(fixture.host.titles.size(), c.titles);
            EXPECT_EQ(image.NumColors(), 16);
            expectSameAsReduced(image, file, 16, dither, true);
        }
    }
}

TEST_F(BmpReduceTest, TopDownFileGivesTheSameImage) {
    const std::string file = dir.file("topdown.bmp");
    std::vector<std::uint8_t> topFirst;
    // trueColor is bottom first, so walking y downwards puts the top row first. The palette chosen
    // must not depend on the order in which the rows arrive.
    for (int y = h - 1; y >= 0; --y)
        topFirst.insert(topFirst.end(), trueColor.begin() + 3 * w * y, trueColor.begin() + 3 * w * (y + 1));
    BitmapFixture topDown = photo();
    topDown.height = -h;
    topDown.rows = packRows(w, 24, topFirst);
    writeBytes(file, topDown.file());
    for (bool windows : {false, true}) {
        options(true, windows, 64, false);
        DIBImage image;
        ASSERT_TRUE(loadFile(program.engine, image, file));
        expectSameAsReduced(image, path, windows ? 16 : 64, false, windows);
    }
}

TEST_F(BmpReduceTest, CancelInTheSecondPassEndsTheRead) {
    options(true, false, 64, true);
    // The first pass takes h steps, so pump 13 falls in the second, after the palette was chosen.
    // Cancelling is not an error: no image is kept and no message is shown.
    fixture.host.cancelAtPump(h + 3);
    DIBImage image;
    EXPECT_FALSE(loadFile(program.engine, image, path));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_TRUE(fixture.host.messages.empty());
}

// A file cut inside row 6: the image keeps the six rows read whole, mapped onto colours chosen
// from them; the rows never read stay at entry 0.
TEST_F(BmpReduceTest, ShortFileKeepsTheRowsRead) {
    // Rows round up to a multiple of four: (135 + 3) / 4 * 4 = 136. The cut comes at 54 + 816 + 10
    // = 880 bytes, after both headers, six whole rows and ten bytes of the next.
    const std::size_t rowBytes = (w * 3 + 3) / 4 * 4;
    BitmapFixture cut = photo();
    cut.cutAt = 54 + 6 * rowBytes + 10;
    writeBytes(path, cut.file());
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "windows colours" : "chosen colours");
        options(true, windows, 32, false);
        fixture.host.messages.clear();
        DIBImage image;
        // The read reports failure and yet leaves an image, unlike a cancelled one.
        EXPECT_FALSE(loadFile(program.engine, image, path));
        ASSERT_EQ(fixture.host.messages.size(), 1u);
        EXPECT_EQ(fixture.host.lastText(), "Short file: " + path);
        ASSERT_FALSE(image.IsEmpty());

        ColorMapper reference;
        if (windows) {
            reference.LoadWindowsColors();
        } else {
            reference.ClearColorCache();
            // The 6 * 45 = 270 pixels can go in as one long row because trueColor has no padding.
            // They must be added before SelectColors picks from them.
            reference.AddRowRGB(trueColor.data(), 6 * w);
            reference.SelectColors(32);
        }
        const std::vector<RGBQuad> map(reference.ColormapEntries(), reference.ColormapEntries() + reference.ColormapCount());
        EXPECT_EQ(colorsOf(image), map);
        std::vector<std::uint8_t> expected(std::size_t(w) * h, 0);
        // The rows run bottom first, so those read fill the first 270 indexes and the other 180
        // stay 0. Channels are passed as red, green, blue, the reverse of their order in
        // trueColor.
        for (int x = 0; x < 6 * w; ++x)
            expected[x] = std::uint8_t(oracle::nearestForCell(map.data(), int(map.size()), trueColor[3 * x + 2],
                                                              trueColor[3 * x + 1], trueColor[3 * x]));
        EXPECT_EQ(indexesOf(image), expected);
    }
}

TEST_F(BmpReduceTest, NoColorMapperIsOutOfMemory) {
    options(true, false, 256, true);
    // A missing mapper is treated like one that could not be allocated: the read ends with a
    // message and no image.
    program.engine.colorMapper = nullptr;
    DIBImage image;
    EXPECT_FALSE(loadFile(program.engine, image, path));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(fixture.host.lastText(), "Not enough memory !");
}

}  // namespace
