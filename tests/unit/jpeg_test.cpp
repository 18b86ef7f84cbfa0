// JPEG reading and writing through the codec, on fixtures the writer itself produces.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "formats/format_table.h"
#include "services/settings.h"
#include "tests/unit/test_support.h"

namespace {

// Round trips pictures through the JPEG codec and checks the pixels, titles, messages and files
// left behind. Tests usually change the shared settings, make a file with savePicture, and load it
// through loadFile or straight through the codec with read. The engine points at the fixture's own
// settings and mapper, so a setting stays in force for later saves and reads of the same test
// until it is changed again. Expected results come from the same deterministic picture, from a
// second ColorMapper, or from bytes damaged on purpose.
class JpegTest : public ::testing::Test {
protected:
    JpegTest() {
        engine.settings = &settings;
        engine.colorMapper = &mapper;
    }

    // A picture with gradients and mild edges: lossy coding keeps it close.
    void makePicture(DIBImage& image, int width, int height) {
        // A failed ASSERT leaves only this helper, not the test that called it, and it can be used
        // here only because the helper returns void.
        ASSERT_TRUE(image.Create(width, height, true, nullptr, 0, 0));
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = image.RowPtr(y);
            for (int x = 0; x < width; ++x) {
                // The gradient runs from 0 to exactly 255: with a width of 61, column 60 gives 60
                // * 255 / 60. The max keeps a picture one pixel wide or high from dividing by
                // zero.
                row[3 * x] = std::uint8_t(x * 255 / std::max(1, width - 1));
                row[3 * x + 1] = std::uint8_t(y * 255 / std::max(1, height - 1));
                // A checkerboard of 8 x 8 squares: at (8, 0) the sum is 1, giving 150, and at (8,
                // 8) it is 2, giving 110.
                row[3 * x + 2] = ((x / 8 + y / 8) & 1) ? 150 : 110;
            }
        }
    }

    // Saves with whatever settings are in force at the call, so set quality or grey before
    // calling. A failed save is recorded, but the path is still returned and the test goes on.
    std::string savePicture(const std::string& name, int width, int height) {
        DIBImage image;
        makePicture(image, width, height);
        image.SetFormat(Jpeg);
        std::string path = dir.file(name);
        EXPECT_TRUE(saveFile(engine, image, path)) << fixture.host.lastText();
        return path;
    }

    // Reads path with the JPEG reader directly, as loadFile would after identification.
    bool read(DIBImage& image, const std::string& path) {
        FileJob job(path);
        job.state = IoState::Loading;
        // The routine holds references to job and image. It is declared after job, so it is
        // destroyed before the job it refers to.
        ScopedAbortRoutine abort([this, &job, &image] { abortFileIo(engine, job, image); });
        bool ok = jpegCodec.read(engine, job, image);
        // Must be noted here, since the job and its open file end with this function.
        leftOpen = job.in.isOpen();
        return ok;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    HostFixture fixture;
    bool leftOpen = false;  // the last read left its file open
    TempDir dir;
    Settings settings;
    ColorMapper mapper;
    Engine engine;
};

// The number of components in the first frame header of a JPEG file.
int frameComponents(const std::vector<std::uint8_t>& bytes) {
    // A plain byte search from just past the start marker, not a walk over segments. In a frame
    // header the marker is followed by two length bytes, one of precision, two each of height and
    // width, then the component count at i + 9, which the loop bound keeps inside the file.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC1 || bytes[i + 1] == 0xC2))
            return bytes[i + 9];
    return -1;
}

// Offset of the first frame header's height field.
std::size_t frameSizeOffset(const std::vector<std::uint8_t>& bytes) {
    // Finds baseline frames only. Height is at the offset returned and width two bytes later, both
    // high byte first.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0)
            return i + 5;
    // Zero can stand for "not found", because the smallest real offset is 7.
    return 0;
}

// Both images must be true colour, not empty, and locked by the caller, and b must be at least as
// large as a, since the loops and the divisor use the size of a alone.
double meanAbsoluteDifference(const DIBImage& a, const DIBImage& b) {
    double sum = 0;
    const int w = a.Width(), h = a.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            sum += std::abs(int(a.RowPtr(y)[x]) - int(b.RowPtr(y)[x]));
    // Averages over channel values, not pixels: a 61 x 47 picture has 8601 of them.
    return sum / (3.0 * w * h);
}

TEST_F(JpegTest, RoundTripKeepsSizeAndPixels) {
    settings.setJpegQuality(95);
    const std::string path = savePicture("round.jpg", 61, 47);
    DIBImage original, loaded;
    // The picture saved was local to savePicture. Painting it again gives identical pixels, as
    // they depend on the size alone.
    makePicture(original, 61, 47);
    ASSERT_TRUE(loadFile(engine, loaded, path)) << fixture.host.lastText();
    EXPECT_EQ(loaded.GetFormat(), Jpeg);
    ASSERT_EQ(loaded.Width(), 61);
    ASSERT_EQ(loaded.Height(), 47);
    EXPECT_TRUE(loaded.IsTrueColor());
    ImageLock originalLock(original), loadedLock(loaded);
    ASSERT_TRUE(originalLock && loadedLock);
    // The mean is compared, not the largest difference, because lossy coding may move single
    // pixels near the square edges further than the rest.
    EXPECT_LT(meanAbsoluteDifference(original, loaded), 3.0);
    EXPECT_EQ(frameComponents(readBytes(path)), 3);
    const std::vector<std::string> titles = {"starting compression...", "finishing compression...",
                                             "starting decompression...", "finishing decompression..."};
    // Only the presence of each title is checked, not the order. The first two come from the save,
    // the others from the load.
    for (const std::string& t : titles)
        EXPECT_NE(std::find(fixture.host.titles.begin(), fixture.host.titles.end(), t), fixture.host.titles.end()) << t;
    EXPECT_TRUE(fixture.host.messages.empty()) << fixture.host.lastText();
}

TEST_F(JpegTest, GreyFilesAndGreyReadsGiveEqualChannels) {
    settings.setSaveJpegGS(1);
    const std::string grey = savePicture("grey.jpg", 40, 30);
    EXPECT_EQ(frameComponents(readBytes(grey)), 1);
    settings.setSaveJpegGS(0);
    const std::string color = savePicture("colour.jpg", 40, 30);

    // The two ways to grey: a one-component file read normally, and a three-component file read
    // with the grey setting on.
    struct Case { const std::string& path; int loadGrey; } cases[] = {{grey, 0}, {color, 1}};
    for (const Case& c : cases) {
        settings.setLoadJpegGSNormal(c.loadGrey);
        DIBImage image;
        ASSERT_TRUE(read(image, c.path)) << c.path;
        ASSERT_TRUE(image.IsTrueColor());
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        int unequal = 0, distinct = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const std::uint8_t* p = image.RowPtr(y) + 3 * x;
                // The comparison adds 1 for a pixel whose three channels are not all the same.
                unequal += p[0] != p[1] || p[1] != p[2];
                // Counts pixels that differ from the top left one. Without it, a reader that
                // filled the image with one value would pass the check above.
                distinct += p[0] != image.RowPtr(0)[0];
            }
        EXPECT_EQ(unequal, 0) << c.path;
        EXPECT_GT(distinct, 0) << c.path;  // still a picture, not a flat grey
    }
}

TEST_F(JpegTest, SetupsScaleTheOutput) {
    const std::string small = savePicture("small.jpg", 333, 217);
    const std::string screen = savePicture("screen.jpg", 1024, 768);
    // Scaled sizes round up: 333 / 2 is 166.5 and gives 167, and 217 / 8 is 27.125 and gives 28.
    struct Case { const std::string& path; int setup; int denominator; int width, height; } cases[] = {
        {small, 0, 1, 333, 217}, {small, 0, 2, 167, 109}, {small, 0, 4, 84, 55}, {small, 0, 8, 42, 28},
        {small, 0, 3, 333, 217},  // not a codec scale: taken as 1/1
        {screen, 1, 2, 512, 384}, {screen, 1, 8, 128, 96},
    };
    for (const Case& c : cases) {
        // Setup 0 takes the normal denominator and setup 1 the preview one. When the preview cases
        // run, the normal one still stands at 3, which counts as 1/1, so a read using the wrong
        // setting would come out at 1024 x 768 and fail.
        settings.setJpegDecompressionSetup(c.setup);
        (c.setup ? settings.setJpegDenomPreview(c.denominator) : settings.setJpegDenomNormal(c.denominator));
        DIBImage image;
        ASSERT_TRUE(read(image, c.path)) << fixture.host.lastText();
        EXPECT_EQ(image.Width(), c.width) << c.denominator;
        EXPECT_EQ(image.Height(), c.height) << c.denominator;
    }
}

TEST_F(JpegTest, PaletteImageIsWrittenThroughItsColorTable) {
    RGBQuad colors[16];
    for (int i = 0; i < 16; ++i)
        colors[i] = RGBQuad{std::uint8_t(i * 16), std::uint8_t(255 - i * 16), std::uint8_t(i * 5 % 256), 0};
    DIBImage palette, expanded;
    ASSERT_TRUE(palette.Create(37, 19, false, colors, 16, 0));
    ASSERT_TRUE(expanded.Create(37, 19, true, nullptr, 0, 0));
    {
        // The inner block releases both locks before the images are saved.
        ImageLock paletteLock(palette), expandedLock(expanded);
        ASSERT_TRUE(paletteLock && expandedLock);
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 37; ++x) {
                // Stays within the 16 colours: at (36, 18) it is (12 + 18) % 16 = 14. The expanded
                // image gets the same entry as blue, green, red.
                const int index = (x / 3 + y) % 16;
                palette.RowPtr(y)[x] = std::uint8_t(index);
                std::uint8_t* p = expanded.RowPtr(y) + 3 * x;
                p[0] = colors[index].blue;
                p[1] = colors[index].green;
                p[2] = colors[index].red;
            }
    }
    palette.SetFormat(Jpeg);
    expanded.SetFormat(Jpeg);
    ASSERT_TRUE(saveFile(engine, palette, dir.file("palette.jpg")));
    ASSERT_TRUE(saveFile(engine, expanded, dir.file("expanded.jpg")));
    // Whole files can be compared without a tolerance: equal rows coded with equal settings give
    // equal bytes, so a difference means the colour table was applied wrongly.
    EXPECT_EQ(readBytes(dir.file("palette.jpg")), readBytes(dir.file("expanded.jpg")));
}

TEST_F(JpegTest, OptionsChangeTheFileWritten) {
    const std::vector<std::uint8_t> plain = readBytes(savePicture("plain.jpg", 64, 64));
    settings.setJpegEntOpt(0);
    const std::vector<std::uint8_t> unoptimised = readBytes(savePicture("unopt.jpg", 64, 64));
    // Put back before the quality changes, so that the coarse file differs from the plain one in
    // quality alone.
    settings.setJpegEntOpt(1);
    settings.setJpegQuality(20);
    const std::vector<std::uint8_t> coarse = readBytes(savePicture("coarse.jpg", 64, 64));
    EXPECT_LT(plain.size(), unoptimised.size());  // optimised tables are the default
    EXPECT_LT(coarse.size(), plain.size());
}

// The highest percentage shown in the titles before and after "finishing decompression...".
std::pair<int, int> progressPeaks(const std::vector<std::string>& titles) {
    // Stays at -1 if no percentage was shown in that part, which makes the lower bounds in the
    // callers fail.
    int before = -1, after = -1;
    bool finished = false;
    for (const std::string& t : titles) {
        if (t == "finishing decompression...")
            finished = true;
        // Takes the number between the last dash and the closing percent sign; atoi stops at the
        // sign. The dash test comes first, so back() is not called on an empty title.
        const std::size_t dash = t.rfind('-');
        if (dash == std::string::npos || t.back() != '%')
            continue;
        int& peak = finished ? after : before;
        peak = std::max(peak, std::atoi(t.c_str() + dash + 1));
    }
    return {before, after};
}

// With NeedQuantizeRead the rows go through the colour mapper: onto the Windows colours at
// once, or into the histogram and then onto the chosen colours. The expectation runs the
// mapper over the true-colour read of the same file.
TEST_F(JpegTest, ReducedReadsMapTheDecodedRows) {
    const std::string path = savePicture("reduce.jpg", 50, 400);
    DIBImage truth;
    ASSERT_TRUE(read(truth, path));
    ImageLock truthLock(truth);
    ASSERT_TRUE(truthLock);

    // Covers both palette sources, each with and without dithering. The colour count limits only
    // the cases that choose their own colours.
    struct Case { int sysPalette; int colors; int dither; } cases[] = {{1, 256, 0}, {1, 256, 1}, {0, 16, 0}, {0, 200, 1}};
    for (const Case& c : cases) {
        settings.setNeedQuantizeRead(1);
        settings.setUseSysPalette(c.sysPalette);
        settings.setNColorsCreatePal(c.colors);
        settings.setUseDithering(c.dither);
        // A mapper apart from the fixture's, so the reads under test cannot change the state the
        // expectation is built from.
        ColorMapper oracle;
        if (c.sysPalette) {
            oracle.LoadWindowsColors();
        } else {
            // The order matters: empty the histogram, add every row, and only then select colours
            // from it.
            oracle.ClearColorCache();
            for (int y = 0; y < truth.Height(); ++y)
                oracle.AddRowRGB(truth.RowPtr(y), truth.Width());
            oracle.SelectColors(c.colors);
        }
        // The mapping below must start from a fresh dither state and take the rows from 0 upwards,
        // as the reader does.
        oracle.ResetDither();

        fixture.host.titles.clear();
        DIBImage image;
        ASSERT_TRUE(read(image, path)) << fixture.host.lastText();
        ASSERT_FALSE(image.IsTrueColor());
        ASSERT_EQ(image.NumColors(), oracle.ColormapCount());
        EXPECT_LE(image.NumColors(), c.sysPalette ? 16 : c.colors);
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // The colour tables must agree first, since the index comparison below means nothing if
        // equal indexes stand for different colours.
        EXPECT_EQ(0, std::memcmp(image.ColorsPtr(), oracle.ColormapEntries(), sizeof(RGBQuad) * image.NumColors()));
        std::vector<std::uint8_t> expected(std::size_t(image.Width()));
        int wrong = 0;
        for (int y = 0; y < image.Height(); ++y) {
            if (c.dither)
                oracle.DitherRowRGB(truth.RowPtr(y), expected.data(), image.Width());
            else
                oracle.MapRowRGB(truth.RowPtr(y), expected.data(), image.Width());
            // Counts rows, not pixels, and compares just the width, leaving out any padding at the
            // row's end.
            wrong += std::memcmp(expected.data(), image.RowPtr(y), expected.size()) != 0;
        }
        EXPECT_EQ(wrong, 0) << c.sysPalette << " " << c.colors << " " << c.dither;

        // The histogram case counts its progress to twice the height: half while decoding.
        auto [before, after] = progressPeaks(fixture.host.titles);
        if (c.sysPalette) {
            EXPECT_GE(before, 90);
        } else {
            // With 400 rows the count runs to 800, so decoding ends at 400 / 800, or 50 percent,
            // and the mapping takes the rest.
            EXPECT_LE(before, 50);
            EXPECT_GE(before, 40);
            EXPECT_GE(after, 90);
        }
    }
}

TEST_F(JpegTest, CancelledSecondPassFailsTheRead) {
    const std::string path = savePicture("cancel.jpg", 50, 400);
    settings.setNeedQuantizeRead(1);
    settings.setUseSysPalette(0);
    DIBImage whole;
    fixture.host.pumps = 0;
    // The uncancelled run shows that the file loads, and counts the pumps from which the later
    // cancel point is worked out.
    ASSERT_TRUE(loadFile(engine, whole, path));
    const int pumps = fixture.host.pumps;  // the last 25 map the histogram, one per 16 rows
    // 400 rows at one pump per 16 make 25 mapping pumps, so pumps - 2 falls among them, while 5
    // comes early in the decoding.
    for (int pump : {5, pumps - 2}) {  // while decoding, and while mapping
        // Pumps are counted from zero for each load, or the chosen number would not mean the same
        // moment.
        fixture.host.pumps = 0;
        fixture.host.cancelAtPump(pump);
        DIBImage image;
        EXPECT_FALSE(loadFile(engine, image, path)) << pump;
        EXPECT_GT(fixture.host.pumps, 0);
    }
}

// Adobe CMYK files store inverted inks; written here with the codec itself, since the
// program never writes them.
void writeAdobeCmyk(const std::string& path, const std::uint8_t (&inks)[4], int side) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be in place before the compressor is created. The standard one ends
    // the whole process on a codec error, so a failure here would not show as a failed test.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = c.image_height = JDIMENSION(side);
    c.input_components = 4;
    // Set before jpeg_set_defaults, which picks the file's colour space from it; for CMYK the
    // codec also writes the Adobe marker.
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    // One row serves for the whole picture, as all its pixels are the same.
    std::vector<std::uint8_t> row(std::size_t(side) * 4);
    for (int x = 0; x < side; ++x)
        std::memcpy(&row[4 * std::size_t(x)], inks, 4);
    JSAMPROW rows[1] = {row.data()};
    while (c.next_scanline < c.image_height)
        jpeg_write_scanlines(&c, rows, 1);
    // Writes out the remaining data and the end marker, so it must come before the file is closed.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

TEST_F(JpegTest, AdobeCmykIsConvertedToRgb) {
    // Stored (inverted) inks C, M, Y, K: red = C * K / 255 and so on.
    const std::uint8_t inks[4] = {255, 128, 0, 200};
    writeAdobeCmyk(dir.file("cmyk.jpg"), inks, 16);
    DIBImage image;
    ASSERT_TRUE(read(image, dir.file("cmyk.jpg"))) << fixture.host.lastText();
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    // A pixel from the middle of the flat picture, its channels stored blue, green, red.
    const std::uint8_t* p = image.RowPtr(8) + 3 * 8;
    EXPECT_NEAR(p[2], 200, 2);  // 255 * 200 / 255
    EXPECT_NEAR(p[1], 100, 2);  // 128 * 200 / 255
    EXPECT_NEAR(p[0], 0, 2);
}

// Bad input never crashes: each case ends in a message, and the read fails.
TEST_F(JpegTest, BadFilesEndWithTheCodecsMessage) {
    const std::vector<std::uint8_t> good = readBytes(savePicture("good.jpg", 48, 48));
    std::vector<std::uint8_t> huge = good;
    const std::size_t size = frameSizeOffset(huge);
    ASSERT_NE(size, 0u);
    // The high bytes of height and width; with the low bytes below each becomes 0xFFDC, or 65500.
    // That is the largest side libjpeg accepts, so its own size limit does not refuse the file.
    huge[size] = huge[size + 2] = 0xFF;  // 65500 x 65500
    huge[size + 1] = huge[size + 3] = 0xDC;
    // A start marker followed at once by an end marker.
    std::vector<std::uint8_t> noFrame = {0xFF, 0xD8, 0xFF, 0xD9};
    std::vector<std::uint8_t> junk = {0xFF, 0xD8, 'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'};
    std::vector<std::uint8_t> header(good.begin(), good.begin() + 40);

    struct Case { const char* name; std::vector<std::uint8_t> bytes; const char* message; } cases[] = {
        {"empty", {}, "Empty input file"},
        {"bitmap", {'B', 'M', 0, 0, 0, 0}, "Not a JPEG file: starts with 0x42 0x4d"},
        {"no frame", noFrame, "JPEG datastream contains no image"},
        {"junk after SOI", junk, nullptr},
        {"cut in the header", header, nullptr},
        {"huge", huge, nullptr},  // its message: too_large_test.cpp
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by an earlier one cannot satisfy the check.
        fixture.host.messages.clear();
        writeBytes(dir.file("bad.jpg"), c.bytes);
        DIBImage image;
        EXPECT_FALSE(read(image, dir.file("bad.jpg"))) << c.name;
        ASSERT_FALSE(fixture.host.messages.empty()) << c.name;
        // Cases with a null message only need some message to appear; its wording is not fixed
        // here.
        if (c.message) {
            EXPECT_EQ(fixture.host.lastText(), c.message) << c.name;
        }
        EXPECT_FALSE(leftOpen) << c.name;
    }

    // A file gone between identification and reading: the image is left alone.
    fixture.host.messages.clear();
    // Reset so the last check can show that a read which never opened its file did not touch the
    // title.
    fixture.host.titleRestores = 0;
    DIBImage image;
    EXPECT_FALSE(read(image, dir.file("gone.jpg")));
    EXPECT_EQ(fixture.host.lastText(), "Cannot open:\n\n" + dir.file("gone.jpg") + ": No such file or directory");
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(fixture.host.titleRestores, 0);
}

TEST_F(JpegTest, PrematureEndAsksAndNoFinishesTheImage) {
    const std::vector<std::uint8_t> good = readBytes(savePicture("good.jpg", 64, 64));
    writeBytes(dir.file("cut.jpg"), std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() * 2 / 3));

    // The question is whether to abort, so No goes on and loads the picture, and Yes fails the
    // read.
    struct Case { int answer; bool loads; } cases[] = {{kIdNo, true}, {kIdYes, false}};
    for (const Case& c : cases) {
        fixture.host.messages.clear();
        fixture.host.answer(c.answer);
        DIBImage image;
        EXPECT_EQ(read(image, dir.file("cut.jpg")), c.loads) << c.answer;
        ASSERT_FALSE(fixture.host.messages.empty());
        EXPECT_EQ(fixture.host.messages.front().text, "Premature end of JPEG file.\nAbort decompression?");
        // The low four bits of the style hold the set of buttons; the mask drops the icon and
        // other flags.
        EXPECT_EQ(fixture.host.messages.front().style & 0x0F, kMbYesNo);
        // Going on meets the data segment's own end as a second warning; stopping asks once.
        if (!c.loads) {
            EXPECT_EQ(fixture.host.messages.size(), 1u);
        }
        for (const auto& m : fixture.host.messages)
            EXPECT_NE(m.text.find(".\nAbort decompression?"), std::string::npos) << m.text;
        // The picture keeps its full declared height even though the file lacks the last third of
        // its bytes.
        if (c.loads) {
            EXPECT_EQ(image.Height(), 64);
        }
    }
}

TEST_F(JpegTest, CancelledReadKeepsRowsAndCancelledSaveKeepsThePreviousFile) {
    const std::string path = savePicture("tall.jpg", 50, 400);
    const std::vector<std::uint8_t> before = readBytes(path);

    fixture.host.pumps = 0;
    fixture.host.cancelAtPump(3);
    DIBImage image;
    EXPECT_FALSE(loadFile(engine, image, path));
    EXPECT_FALSE(image.IsEmpty());  // the rows decoded so far stay
    EXPECT_GT(fixture.host.titleRestores, 0);

    DIBImage other;
    makePicture(other, 20, 300);
    other.SetFormat(Jpeg);
    // Cancels one save over an existing file and one to a new name: the first must leave the old
    // bytes, the second no file.
    for (const std::string& target : {path, dir.file("new.jpg")}) {
        fixture.host.pumps = 0;
        fixture.host.cancelAtPump(2);
        EXPECT_FALSE(saveFile(engine, other, target));
        // A cancelled save must give up its lock on the image too, or the caller could not go on
        // using it normally.
        EXPECT_FALSE(other.IsLocked());
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.jpg")));
    // Only tall.jpg may remain in the directory; an abandoned partial file under another name
    // would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST_F(JpegTest, ProbeReadsTheHeaderSilently) {
    settings.setJpegDecompressionSetup(1);  // the probe gives the unscaled size whatever the setup
    const std::string path = savePicture("probe.jpg", 123, 45);
    writeBytes(dir.file("junk.jpg"), {0xFF, 0xD8, 0xFF, 0xD9});
    // From here on only the probes could add messages, and the last check expects none.
    fixture.host.messages.clear();
    const ProbeResult probe = probeFormatAndSize(engine, path);
    EXPECT_EQ(probe.format, Jpeg);
    EXPECT_EQ(probe.width, 123);
    EXPECT_EQ(probe.height, 45);
    const std::vector<std::uint8_t> bytes = readBytes(path);
    // Probing the same bytes from memory must agree with probing the file.
    const ProbeResult fromMemory = probeBytes(engine, bytes, path);
    EXPECT_EQ(fromMemory.format, Jpeg);
    EXPECT_EQ(fromMemory.width, 123);
    EXPECT_EQ(fromMemory.height, 45);
    FileJob junk(dir.file("junk.jpg"));
    // A file with the right first bytes but no picture is answered No, with its file closed, while
    // one that cannot be opened gets an answer of its own.
    EXPECT_EQ(jpegCodec.probe(engine, junk, true), ProbeAnswer::No);
    EXPECT_FALSE(junk.in.isOpen());
    FileJob missing(dir.file("missing.jpg"));
    EXPECT_EQ(jpegCodec.probe(engine, missing, true), ProbeAnswer::CannotOpen);
    EXPECT_TRUE(fixture.host.messages.empty()) << fixture.host.lastText();
}

}  // namespace
