// Small files that declare huge pictures, and pictures larger than the memory available:
// both are refused before the image block is allocated.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "formats/picture_budget.h"
#include "shell/program_state.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/unit/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, unsigned v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); }

Bytes targa(int width, int height, std::uint8_t type, const Bytes& pixels) {
    Bytes b = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(b, unsigned(width));
    put16(b, unsigned(height));
    b.push_back(24);
    b.push_back(0x20);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A Windows bitmap of the depth with a black and white table and the rows as given.
Bytes bitmap(int width, int height, std::uint16_t bits, const Bytes& rows, std::uint32_t compression = kBiRgb) {
    const std::vector<std::uint32_t> blackAndWhite = {0x000000, 0xFFFFFF};
    return BitmapFixture{.width = width, .height = height, .bits = bits, .colors = bits <= 8 ? blackAndWhite : std::vector<std::uint32_t>{},
                         .rows = rows, .compression = compression}.file();
}

// An 8-bit run-length bitmap of the same table with the coded rows as given.
Bytes rleBitmap(int width, int height, const Bytes& codes) { return bitmap(width, height, 8, codes, kBiRle8); }

// Rows of full runs: pairs of at most 255 pixels, an end of line after each, the end at last.
Bytes fullRuns(int width, int height) {
    Bytes b;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255)
            b.insert(b.end(), {std::uint8_t(std::min(255, width - x)), 1});
        b.insert(b.end(), {0, std::uint8_t(y + 1 == height ? 1 : 0)});
    }
    return b;
}

// A GIF whose one image has the size and `data` bytes of sub-blocks (not meant to decode).
Bytes gif(int width, int height, std::size_t data) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put16(b, unsigned(width));
    put16(b, unsigned(height));
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, ','});
    put16(b, 0);
    put16(b, 0);
    put16(b, unsigned(width));
    put16(b, unsigned(height));
    b.push_back(0);
    b.push_back(2);  // code size
    for (std::size_t left = data; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, 255);
        b.push_back(std::uint8_t(n));
        b.insert(b.end(), n, 0x4C);
        left -= n;
    }
    b.insert(b.end(), {0, ';'});
    return b;
}

enum class Scans { One, Progressive };

// An arithmetic-coded grey JPEG written by the codec itself, of flat 1024 x 1024 tiles (which
// that coding packs into far less than a bit a block); the frame header then declares the
// size given, when one is.
Bytes arithmeticJpeg(Scans scans, int width, int height, int declaredWidth = 0, int declaredHeight = 0) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    c.arith_code = TRUE;
    if (scans == Scans::Progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[std::size_t(x)] = std::uint8_t((x / 1024 + y / 1024) * 40);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes b(out, out + size);
    std::free(out);
    for (std::size_t i = 2; declaredWidth && i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC9 || b[i + 1] == 0xCA)) {
            b[i + 5] = std::uint8_t(declaredHeight >> 8), b[i + 6] = std::uint8_t(declaredHeight);
            b[i + 7] = std::uint8_t(declaredWidth >> 8), b[i + 8] = std::uint8_t(declaredWidth);
            break;
        }
    return b;
}

// The file cut just after its first scan's header: the scan's data runs out without an end
// marker, as in a download stopped there.
Bytes cutAfterFirstScanHeader(Bytes b) {
    for (std::size_t i = 2; i + 3 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDA) {
            b.resize(i + 2 + (std::size_t(b[i + 2]) << 8 | b[i + 3]));
            break;
        }
    return b;
}

// Run-length packets of 128 pixels each, one grey pixel per packet.
Bytes runs(std::uint64_t pixels) {
    Bytes b;
    for (std::uint64_t done = 0; done < pixels; done += 128)
        b.insert(b.end(), {0xFF, 90, 90, 90});
    return b;
}

class PictureBudgetTest : public ::testing::Test {
protected:
    ~PictureBudgetTest() override { setAvailableMemoryForTests(0); }

    bool load(const Bytes& bytes) {
        fx.host.messages.clear();
        return loadBytes(program.engine, image, bytes, "f");
    }
    // A real JPEG of the project's writer, its frame header then set to the size given.
    Bytes jpeg(int width, int height) {
        DIBImage small;
        EXPECT_TRUE(small.Create(64, 64, true, nullptr, 0, 0));
        small.SetFormat(Jpeg);
        const std::string path = dir.file("s.jpg");
        EXPECT_TRUE(saveFile(program.engine, small, path));
        Bytes b = readBytes(path);
        for (std::size_t i = 2; i + 9 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                b[i + 5] = std::uint8_t(height >> 8), b[i + 6] = std::uint8_t(height);
                b[i + 7] = std::uint8_t(width >> 8), b[i + 8] = std::uint8_t(width);
                break;
            }
        return b;
    }

    HostFixture fx;
    TempDir dir;
    ProgramState program;
    DIBImage& image = program.mainImage;
};

TEST_F(PictureBudgetTest, TinyFilesDeclaringHugePicturesAreDamaged) {
    struct Case { const char* name; Bytes file; std::string message; } cases[] = {
        {"plain Targa, 82 bytes", targa(32767, 32767, 2, Bytes(64, 0)), "Premature EOF in Targa file"},
        {"run-length Targa", targa(32767, 32767, 10, runs(1 << 20)), "Premature EOF in Targa file"},
        {"24-bit bitmap", bitmap(30000, 30000, 24, Bytes(100, 0)), "Short file: f"},
        {"1-bit bitmap", bitmap(32000, 32000, 1, Bytes(4000, 0)), "Short file: f"},
        {"run-length bitmap ending at once", rleBitmap(25857, 18803, {0, 1}), "Short file: f"},
        {"GIF", gif(30000, 30000, 300), "Premature EOF in GIF file"},
        {"baseline JPEG", jpeg(32767, 32767), "Premature end of JPEG file"},
        {"arithmetic-coded JPEG", arithmeticJpeg(Scans::One, 64, 64, 32767, 32767), "Premature end of JPEG file"},
        {"progressive arithmetic-coded JPEG", arithmeticJpeg(Scans::Progressive, 64, 64, 32767, 32767),
         "Premature end of JPEG file"},
        {"progressive arithmetic-coded JPEG cut short",
         cutAfterFirstScanHeader(arithmeticJpeg(Scans::Progressive, 64, 64, 32767, 32767)), "Premature end of JPEG file"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(load(c.file)) << c.name;
        EXPECT_EQ(fx.host.lastText(), c.message) << c.name;
        EXPECT_TRUE(image.IsEmpty()) << c.name;
    }
}

TEST_F(PictureBudgetTest, ProgressiveArithmeticTrialKeepsNoCoefficients) {
    // The whole coefficient buffer of 32767 x 32767 would need 2 GB: with 64 MB to spare the
    // trial still gets far enough to find the data missing.
    setAvailableMemoryForTests(std::uint64_t(64) << 20);
    EXPECT_FALSE(load(cutAfterFirstScanHeader(arithmeticJpeg(Scans::Progressive, 64, 64, 32767, 32767))));
    EXPECT_EQ(fx.host.lastText(), "Premature end of JPEG file");
}

TEST_F(PictureBudgetTest, FilesThatCanHoldThePictureOrAreUnderTheFloorStillRead) {
    // 128 run-length pixels per packet is what the format allows: the least file is read.
    ASSERT_TRUE(load(targa(8192, 4096, 10, runs(8192u * 4096u)))) << fx.host.lastText();
    EXPECT_EQ(image.Width(), 8192);
    // Likewise a run-length bitmap of 67 MB coded in runs of 255 pixels.
    ASSERT_TRUE(load(rleBitmap(8200, 8200, fullRuns(8200, 8200)))) << fx.host.lastText();
    EXPECT_EQ(image.Height(), 8200);
    // An arithmetic-coded picture of 75 MB in a file of a few kilobytes is real: the first
    // eighth of its first scan decodes in full, so it is read, in one scan or in several.
    for (const Scans scans : {Scans::One, Scans::Progressive}) {
        const Bytes flat = arithmeticJpeg(scans, 5000, 5000);
        EXPECT_LT(flat.size(), std::size_t(5000 / 8) * (5000 / 8) / 8) << "under a bit a block";
        ASSERT_TRUE(load(flat)) << fx.host.lastText();
        EXPECT_TRUE(fx.host.messages.empty()) << fx.host.lastText();
        EXPECT_EQ(image.Height(), 5000);
    }
    // A short file of a picture under 64 MB reads as before, the missing pixels white.
    ASSERT_TRUE(load(targa(2048, 2048, 2, Bytes(6, 7)))) << fx.host.lastText();
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    EXPECT_EQ(image.RowPtr(0)[0], 7);
    EXPECT_EQ(image.RowPtr(2047)[0], 255);
}

TEST_F(PictureBudgetTest, PicturesLargerThanTheMemoryAvailableAreNotEnoughMemory) {
    struct Case { const char* name; Bytes file; std::uint64_t memory; } cases[] = {
        {"run-length Targa", targa(1024, 1024, 10, runs(1024 * 1024)), 1 << 20},
        {"1-bit bitmap", bitmap(4096, 1024, 1, Bytes(512 * 1024, 0x55)), 1 << 20},
        {"GIF", gif(2048, 2048, 400), 1 << 20},
        {"JPEG", jpeg(64, 64), 4096},
    };
    for (const auto& c : cases) {
        setAvailableMemoryForTests(c.memory);
        EXPECT_FALSE(load(c.file)) << c.name;
        EXPECT_EQ(fx.host.lastText(), "Not enough memory !") << c.name;
        EXPECT_TRUE(image.IsEmpty()) << c.name;
        // With the memory there, the same file gets past the allocation.
        setAvailableMemoryForTests(0);
        load(c.file);
        EXPECT_NE(fx.host.lastText(), "Not enough memory !") << c.name;
    }
}

}  // namespace
