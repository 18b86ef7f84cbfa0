// What a JPEG file's picture may cost: real flat pictures of any size pass the rule for small
// files (only the memory available may stop them), padding around the scans does not count as
// picture data, and files of very many scans are stopped.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/image_lock.h"
#include "formats/byte_source.h"
#include "formats/dispatch.h"
#include "formats/jpeg_scan_bytes.h"
#include "formats/picture_budget.h"
#include "shell/program_state.h"
#include "tests/support/flat_jpeg_fixture.h"
#include "tests/unit/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A segment of the marker with a body of length bytes.
Bytes segment(std::uint8_t marker, std::size_t length) {
    Bytes b = {0xFF, marker, std::uint8_t((length + 2) >> 8), std::uint8_t(length + 2)};
    b.insert(b.end(), length, 'x');
    return b;
}

// The file with its frame header set to declare the size given.
Bytes declaring(Bytes b, int width, int height) {
    for (std::size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC1 || b[i + 1] == 0xC2)) {
            b[i + 5] = std::uint8_t(height >> 8), b[i + 6] = std::uint8_t(height);
            b[i + 7] = std::uint8_t(width >> 8), b[i + 8] = std::uint8_t(width);
            break;
        }
    return b;
}

// The file with comment segments of total bytes after its start marker.
Bytes withComments(const Bytes& file, std::size_t total) {
    Bytes b(file.begin(), file.begin() + 2);
    for (std::size_t done = 0; done < total; done += 65000) {
        const Bytes com = segment(0xFE, 65000);
        b.insert(b.end(), com.begin(), com.end());
    }
    b.insert(b.end(), file.begin() + 2, file.end());
    return b;
}

Bytes withTrailingBytes(Bytes b, std::size_t total) {
    b.insert(b.end(), total, 'x');
    return b;
}

// Where the first scan's coded data begins.
std::size_t afterScanHeader(const Bytes& b) {
    for (std::size_t i = 2; i + 3 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDA)
            return i + 2 + (std::size_t(b[i + 2]) << 8 | b[i + 3]);
    return b.size();
}

std::uint64_t scanBytesOf(const Bytes& file, std::uint64_t enough = ~std::uint64_t(0)) {
    ByteSource in(file);
    in.open("");
    return jpegScanBytes(in, enough);
}

class JpegBudgetTest : public ::testing::Test {
protected:
    ~JpegBudgetTest() override { setAvailableMemoryForTests(0); }

    bool load(const Bytes& bytes) {
        fx.host.messages.clear();
        return loadBytes(program.engine, image, bytes, "f");
    }

    HostFixture fx;
    ProgramState program;
    DIBImage& image = program.mainImage;
};

TEST_F(JpegBudgetTest, ScanBytesLeaveOutSegmentsAndWhatFollowsThePicture) {
    // A one-scan file's data runs from its scan header to its end marker, restarts included.
    const Bytes plain = FlatJpeg{.width = 300, .height = 200, .components = 3, .dc = 90}.bytes();
    const Bytes restarts = FlatJpeg{.width = 300, .height = 200, .components = 3, .dc = 90, .restartInterval = 5}.bytes();
    for (const Bytes* file : {&plain, &restarts})
        EXPECT_EQ(scanBytesOf(*file), file->size() - afterScanHeader(*file) - 2);
    EXPECT_GT(scanBytesOf(restarts), scanBytesOf(plain));
    const std::uint64_t scans = scanBytesOf(plain);
    EXPECT_EQ(scanBytesOf(withComments(plain, 200000)), scans);
    EXPECT_EQ(scanBytesOf(withTrailingBytes(plain, 200000)), scans);
    Bytes app = plain;
    const Bytes exif = segment(0xE1, 5000);
    app.insert(app.begin() + 2, exif.begin(), exif.end());
    EXPECT_EQ(scanBytesOf(app), scans);
    // Every scan counts, and the count stops where the caller has enough.
    const Bytes progressive = FlatJpeg{.width = 300, .height = 200, .components = 3, .progressive = true, .dc = 90}.bytes();
    EXPECT_GT(scanBytesOf(progressive), scanBytesOf(Bytes(progressive.begin(), progressive.begin() + progressive.size() / 2)));
    EXPECT_EQ(scanBytesOf(plain, 10), 10u);
    EXPECT_EQ(scanBytesOf({0xFF, 0xD9, 1, 2, 3}), 0u);
}

// A 16 x 16 picture declaring 22000 x 22000: under a bit a block however it is padded.
TEST_F(JpegBudgetTest, PaddingAroundTheScansIsNotPictureData) {
    struct Case { const char* name; bool progressive; bool comments; } cases[] = {
        {"comments", false, true}, {"bytes after the end", false, false},
        {"progressive, comments", true, true}, {"progressive, bytes after the end", true, false},
    };
    for (const Case& c : cases) {
        const Bytes small = declaring(FlatJpeg{.components = 3, .progressive = c.progressive, .dc = 50}.bytes(), 22000, 22000);
        const Bytes file = c.comments ? withComments(small, 950000) : withTrailingBytes(small, 950000);
        ASSERT_GT(file.size(), std::size_t(22000 / 8) * (22000 / 8) / 8) << c.name << ": the whole file would pass";
        EXPECT_FALSE(load(file)) << c.name;
        EXPECT_EQ(fx.host.lastText(), "Premature end of JPEG file") << c.name;
        EXPECT_EQ(fx.host.messages.size(), 1u) << c.name;
        EXPECT_TRUE(image.IsEmpty()) << c.name;
    }
}

// Flat arithmetic-coded pages take a few hundred bytes, their scans ending long before their
// blocks do: they are real pictures, which only the memory available may stop.
TEST_F(JpegBudgetTest, FlatArithmeticPicturesAreReal) {
    const Bytes blank = FlatJpeg{.width = 6000, .height = 4000, .components = 3, .arithmetic = true, .dc = 127}.bytes();
    ASSERT_LT(blank.size(), 300u);
    ASSERT_TRUE(load(blank)) << fx.host.lastText();
    EXPECT_TRUE(fx.host.messages.empty()) << fx.host.lastText();
    ASSERT_EQ(image.Width(), 6000);
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        EXPECT_EQ(image.RowPtr(3999)[3 * 5999], 255);
    }

    // Larger than the memory the test allows: the bomb rule lets them through to that check.
    setAvailableMemoryForTests(std::uint64_t(256) << 20);
    struct Case { const char* name; Bytes file; } cases[] = {
        {"grey 32767 x 32767", FlatJpeg{.width = 32767, .height = 32767, .arithmetic = true}.bytes()},
        {"progressive grey 16000 x 16000",
         FlatJpeg{.width = 16000, .height = 16000, .arithmetic = true, .progressive = true}.bytes()},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.file.size(), 300u) << c.name;
        EXPECT_FALSE(load(c.file)) << c.name;
        EXPECT_EQ(fx.host.lastText(), "Not enough memory !") << c.name;
        EXPECT_EQ(fx.host.messages.size(), 1u) << c.name;
    }
}

// A flat page decodes cleanly; a file a thousand times smaller than its picture that the codec
// warns about in its first scans only declares the picture, and costs nothing to refuse.
TEST_F(JpegBudgetTest, AWarningInATinyFilesFirstScansRefusesIt) {
    setAvailableMemoryForTests(std::uint64_t(256) << 20);
    const Bytes page = FlatJpeg{.width = 11000, .height = 9000, .components = 3, .arithmetic = true, .progressive = true}.bytes();
    ASSERT_LT(page.size(), 1000u);
    EXPECT_FALSE(load(page));
    EXPECT_EQ(fx.host.lastText(), "Not enough memory !");  // past the bomb rule: a real picture
    Bytes junk = page;
    const std::size_t scan = afterScanHeader(junk);
    for (std::size_t i = scan; i-- > 2;)
        if (junk[i] == 0xFF && junk[i + 1] == 0xDA) {
            junk.insert(junk.begin() + std::ptrdiff_t(i), 8, 'x');  // bytes between two segments
            break;
        }
    ASSERT_GT(junk.size(), page.size());
    EXPECT_FALSE(load(junk));
    EXPECT_EQ(fx.host.lastText(), "Premature end of JPEG file");
    EXPECT_TRUE(image.IsEmpty());
}

// A picture of flat Huffman-coded blocks is real too, comments and all.
TEST_F(JpegBudgetTest, HuffmanPicturesWithEnoughScanDataPassTheRule) {
    setAvailableMemoryForTests(std::uint64_t(128) << 20);
    for (const bool progressive : {false, true}) {
        const Bytes file = withComments(FlatJpeg{.width = 9000, .height = 9000, .progressive = progressive}.bytes(), 100000);
        EXPECT_FALSE(load(file)) << progressive;
        EXPECT_EQ(fx.host.lastText(), "Not enough memory !") << progressive;
    }
}

// Each scan of a progressive file goes over the whole picture again: past 500 the read stops.
TEST_F(JpegBudgetTest, FilesOfMoreThan500ScansAreRefused) {
    struct Case { int scans; bool reads; } cases[] = {{64, true}, {500, true}, {501, false}, {704, false}};
    for (const Case& c : cases) {
        const Bytes file = FlatJpeg{.width = 64, .height = 48, .dc = 20, .scans = flat_jpeg_detail::manyScans(c.scans)}.bytes();
        ASSERT_FALSE(file.empty()) << c.scans;
        EXPECT_EQ(load(file), c.reads) << c.scans;
        if (c.reads) {
            EXPECT_TRUE(fx.host.messages.empty()) << c.scans << ": " << fx.host.lastText();
            EXPECT_EQ(image.Height(), 48) << c.scans;
        } else {
            EXPECT_EQ(fx.host.lastText(), "JPEG file has too many scans (more than 500)") << c.scans;
            EXPECT_EQ(fx.host.messages.size(), 1u) << c.scans;
        }
    }
}

// A repeated refinement scan adds nothing to the picture but a pass over all its blocks: a few
// read as a damaged file does, with the codec's question; more stop the read at once.
TEST_F(JpegBudgetTest, RepeatedScansStopTheReadPastAFew) {
    const Bytes page = FlatJpeg{.width = 64, .height = 48, .progressive = true, .dc = 20}.bytes();
    std::size_t last = 0;
    for (std::size_t i = 2; i + 1 < page.size(); ++i)
        if (page[i] == 0xFF && page[i + 1] == 0xDA)
            last = i;
    ASSERT_GT(last, 0u);
    const Bytes scan(page.begin() + std::ptrdiff_t(last), page.end() - 2);  // to the end marker
    struct Case { int repeats; bool reads; } cases[] = {{1, true}, {8, true}, {9, false}, {16000, false}};
    for (const Case& c : cases) {
        Bytes file(page.begin(), page.end() - 2);
        for (int i = 0; i < c.repeats; ++i)
            file.insert(file.end(), scan.begin(), scan.end());
        file.insert(file.end(), {0xFF, 0xD9});
        EXPECT_EQ(load(file), c.reads) << c.repeats;
        if (c.reads) {
            EXPECT_EQ(image.Height(), 48) << c.repeats;
            EXPECT_FALSE(fx.host.messages.empty()) << c.repeats;  // the codec's question
        } else {
            EXPECT_EQ(fx.host.lastText(), "JPEG file has too many inconsistent scans (more than 8)") << c.repeats;
        }
    }
}

}  // namespace
