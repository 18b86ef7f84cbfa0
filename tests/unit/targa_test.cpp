/*
 * Checks reading, identifying and writing Targa pictures, with files built byte by byte in memory.
 * Header supplies the 18 header bytes, tga() puts the map and pixel bytes behind them, and the
 * fixture's decode() writes the result to a temporary file, loads it into the program's main image
 * and lets row() fetch the stored pixels. The write tests go the other way and compare the saved
 * bytes with a file built by the same helpers. Error texts are collected by the host fixture, so a
 * test that counts messages clears them before each case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "formats/format_table.h"
#include "formats/image_format.h"
#include "shell/program_state.h"
#include "tests/unit/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The defaults describe a valid uncompressed picture of one 24-bit pixel, so a test states just
// the fields it is about.
struct Header {
    std::uint8_t idLength = 0;
    std::uint8_t mapType = 0;
    std::uint8_t imageType = 2;
    std::uint16_t firstEntry = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapBits = 0;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t depth = 24;
    // Bit 0x20 means the first row in the file is the top one; without it the rows run from the
    // bottom up.
    std::uint8_t descriptor = 0x20;

    // Two-byte fields are written low byte first: a width of 300, 0x012C, becomes 0x2C, 0x01.
    Bytes bytes() const {
        return {idLength, mapType, imageType,
                std::uint8_t(firstEntry), std::uint8_t(firstEntry >> 8),
                std::uint8_t(mapLength), std::uint8_t(mapLength >> 8), mapBits,
                0, 0, 0, 0,  // x and y origin
                std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height), std::uint8_t(height >> 8),
                depth, descriptor};
    }
};

// Nothing is checked against the header, so tests can build files that are cut short or contradict
// themselves.
Bytes tga(const Header& h, const Bytes& rest) {
    Bytes b = h.bytes();
    append(b, rest);
    return b;
}

// A colour-mapped header with n map entries of 24 bits.
Header mapped(int width, int height, int n, std::uint8_t type = 1) {
    Header h;
    h.mapType = 1;
    h.imageType = type;
    h.mapLength = std::uint16_t(n);
    h.mapBits = 24;
    h.width = std::uint16_t(width);
    h.height = std::uint16_t(height);
    h.depth = 8;
    return h;
}

class TargaTest : public ::testing::Test {
protected:
    // Takes the full loading path, identification included. The tests that need the reader alone
    // call the codec directly.
    bool decode(const Bytes& bytes) {
        writeBytes(path, bytes);
        return loadFile(program.engine, image, path);
    }
    // Picture row y (0 = top), as stored bytes.
    Bytes row(int y) {
        ImageLock lock(image);
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns bytes.
        EXPECT_TRUE(lock);
        const std::uint8_t* p = image.RowPtr(y);
        // The bytes are copied because the lock ends with this function. True colour takes three
        // bytes a pixel, a palette picture one, and padding at the end of the row is left out.
        Bytes out(p, p + image.Width() * (image.IsTrueColor() ? 3 : 1));
        return out;
    }

    HostFixture fx;
    TempDir dir;
    std::string path = dir.file("t.tga");
    ProgramState program;
    // A reference into program, so it has to be declared after it.
    DIBImage& image = program.mainImage;
};

TEST_F(TargaTest, PixelDecodersOfEveryDepth) {
    Header h16;
    h16.width = 3;
    h16.depth = 16;
    Header h15 = h16;
    h15.depth = 15;
    Header h32;
    h32.width = 2;
    h32.depth = 32;
    Header grey;
    grey.imageType = 3;
    grey.depth = 8;
    grey.width = 2;
    // Five-bit channels are spread over the full range: 31 becomes 255, where a plain shift by
    // three would give 248, and 1 becomes 8. The stored order is blue, green, red, so 0x001F gives
    // 255, 0, 0.
    struct Case { const char* name; Bytes file; Bytes top; } cases[] = {
        // 0x7FFF all channels 31, 0x0421 all channels 1, 0x001F blue only.
        {"16-bit", tga(h16, {0xFF, 0x7F, 0x21, 0x04, 0x1F, 0x00}), {255, 255, 255, 8, 8, 8, 255, 0, 0}},
        {"15-bit as 16", tga(h15, {0xFF, 0x7F, 0x21, 0x04, 0x1F, 0x00}), {255, 255, 255, 8, 8, 8, 255, 0, 0}},
        {"32-bit drops the fourth byte", tga(h32, {1, 2, 3, 99, 4, 5, 6, 98}), {1, 2, 3, 4, 5, 6}},
        {"grey spreads to blue, green, red", tga(grey, {7, 200}), {7, 7, 7, 200, 200, 200}},
        {"24-bit", tga(Header{}, {10, 20, 30}), {10, 20, 30}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(decode(c.file)) << c.name << ": " << fx.host.lastText();
        EXPECT_TRUE(image.IsTrueColor()) << c.name;
        EXPECT_EQ(row(0), c.top) << c.name;
    }
}

TEST_F(TargaTest, ColorMappedAndGreyWithMapKeepIndexesAndTheMap) {
    // Type 3 is grey, but with a map present its bytes are treated as indexes just as in type 1,
    // so the picture is not spread to true colour.
    for (std::uint8_t type : {1, 3}) {
        Bytes body = {0, 0, 255, 0, 255, 0};  // map: red, green (blue, green, red each)
        append(body, {1, 0, 1});
        ASSERT_TRUE(decode(tga(mapped(3, 1, 2, type), body))) << int(type) << fx.host.lastText();
        ASSERT_EQ(image.NumColors(), 2);
        RGBQuad c[256];
        image.GetColors(c);
        EXPECT_EQ(c[0], (RGBQuad{0, 0, 255, 0}));
        EXPECT_EQ(c[1], (RGBQuad{0, 255, 0, 0}));
        EXPECT_EQ(row(0), (Bytes{1, 0, 1}));
    }
}

TEST_F(TargaTest, MapEntriesOf16And32BitsAndAMapThatStartsLate) {
    Header h16 = mapped(2, 1, 2);
    h16.mapBits = 16;
    Header h32 = mapped(2, 1, 2);
    h32.mapBits = 32;
    Header late = mapped(2, 1, 2);
    late.firstEntry = 3;  // the map holds entries 3 and 4
    // With a first entry of 3, pixel 4 means the second colour stored in the file and pixel 3 the
    // first. The table then counts 5 colours, because the entries below 3 are included.
    struct Case { const char* name; Bytes file; int count; RGBQuad c0, c1; } cases[] = {
        {"16-bit", tga(h16, {0xFF, 0x7F, 0x1F, 0x00, 0, 1}), 2, {255, 255, 255, 0}, {255, 0, 0, 0}},
        {"32-bit", tga(h32, {1, 2, 3, 99, 4, 5, 6, 98, 0, 1}), 2, {1, 2, 3, 0}, {4, 5, 6, 0}},
        {"first entry 3", tga(late, {1, 2, 3, 4, 5, 6, 4, 3}), 5, {4, 5, 6, 0}, {1, 2, 3, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(decode(c.file)) << c.name << ": " << fx.host.lastText();
        EXPECT_EQ(image.NumColors(), c.count) << c.name;
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // The colour is looked up through the pixel, so the check holds for the index and the
        // table together.
        EXPECT_EQ(image.ColorsPtr()[image.RowPtr(0)[0]], c.c0) << c.name;
        EXPECT_EQ(image.ColorsPtr()[image.RowPtr(0)[1]], c.c1) << c.name;
    }
}

TEST_F(TargaTest, RowOrderAndColumnOrderFollowTheDescriptor) {
    Header h;
    h.width = 2;
    h.height = 2;
    h.depth = 8;
    h.imageType = 3;
    const Bytes pixels = {1, 2, 3, 4};
    // Bit 0x10 mirrors the columns, independently of the row bit. For 0x10 alone the file rows 1 2
    // and 3 4 are turned over and mirrored, so the top row is 4 3.
    struct Case { std::uint8_t descriptor; Bytes top, bottom; } cases[] = {
        {0x00, {3, 4}, {1, 2}},  // first file row at the bottom
        {0x20, {1, 2}, {3, 4}},
        {0x10, {4, 3}, {2, 1}},  // right to left
        {0x30, {2, 1}, {4, 3}},
    };
    for (const auto& c : cases) {
        h.descriptor = c.descriptor;
        ASSERT_TRUE(decode(tga(h, pixels)));
        EXPECT_EQ(row(0)[0], c.top[0]) << int(c.descriptor);
        // Grey is stored as three equal bytes, so the second pixel starts at byte 3.
        EXPECT_EQ(row(0)[3], c.top[1]) << int(c.descriptor);
        EXPECT_EQ(row(1)[0], c.bottom[0]) << int(c.descriptor);
        EXPECT_EQ(row(1)[3], c.bottom[1]) << int(c.descriptor);
    }
}

TEST_F(TargaTest, RunLengthPacketsCrossRowEnds) {
    Header h;
    h.imageType = 11;  // grey, run-length encoded
    h.depth = 8;
    h.width = 3;
    h.height = 3;
    // repeat 9 four times, literal 1 2 3, repeat 5 twice; the runs straddle rows 1-2 and 2-3.
    ASSERT_TRUE(decode(tga(h, {0x83, 9, 0x02, 1, 2, 3, 0x81, 5})));
    // In a packet header the high bit marks a repeat and the low seven bits hold the count less
    // one: 0x83 repeats 4 times, 0x02 brings 3 literal pixels, 0x81 repeats twice. That makes the
    // 9 pixels of the picture. One byte of each grey pixel is enough to compare.
    auto greys = [&](int y) { Bytes r = row(y); return Bytes{r[0], r[3], r[6]}; };
    EXPECT_EQ(greys(0), (Bytes{9, 9, 9}));
    EXPECT_EQ(greys(1), (Bytes{9, 1, 2}));
    EXPECT_EQ(greys(2), (Bytes{3, 5, 5}));
}

// Runs and literal packets that start inside rows and cross their ends in a 4 x 3 picture
// give the picture of the plain file of the same pixels, at every true-colour depth.
TEST_F(TargaTest, RunLengthPacketsOfEveryDepthGiveThePlainFilesPicture) {
    for (int depth : {15, 16, 24, 32}) {
        Header plain;
        plain.width = 4;
        plain.height = 3;
        plain.depth = std::uint8_t(depth);
        Header runs = plain;
        runs.imageType = 10;
        // 15-bit pixels take two bytes, but 15 / 8 would give one.
        const int bytes = depth == 15 ? 2 : depth / 8;
        // Gives pixel i its own byte values, so a misplaced pixel shows. At 24 bits pixel 1 is
        // made of bytes 3 to 5: 116, 153, 190.
        const auto pixel = [&](int i) {
            Bytes p;
            for (int k = 0; k < bytes; ++k)
                p.push_back(std::uint8_t((i * bytes + k) * 37 + 5));
            return p;
        };
        // A run of 2, a literal of 3, a run of 5, a literal of 2.
        const struct { int count, first; bool run; } packets[] = {{2, 0, true}, {3, 1, false}, {5, 4, true}, {2, 5, false}};
        // The counts add up to the 12 pixels of the picture. The literal covers pixels 2 to 4 and
        // crosses the first row end; the run of 5 covers pixels 5 to 9 and crosses the second.
        Bytes expanded, encoded;
        for (const auto& p : packets) {
            encoded.push_back(std::uint8_t((p.run ? 0x80 : 0) | (p.count - 1)));
            // A run stores its pixel once, whereas the plain file below repeats it for the full
            // count.
            for (int k = 0; k < (p.run ? 1 : p.count); ++k)
                append(encoded, pixel(p.first + k));
            for (int k = 0; k < p.count; ++k)
                append(expanded, pixel(p.run ? p.first : p.first + k));
        }
        ASSERT_TRUE(decode(tga(plain, expanded))) << depth;
        // These rows have to be copied before the second decode, which loads into the same image.
        const Bytes want[3] = {row(0), row(1), row(2)};
        ASSERT_TRUE(decode(tga(runs, encoded))) << depth;
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(row(y), want[y]) << depth << " row " << y;
    }
}

TEST_F(TargaTest, PixelBytesPastTheEndReadAs255) {
    Header h;
    h.width = 2;
    h.height = 2;
    // The picture needs 12 pixel bytes and gets 4. The rest is filled with 255 and the load
    // succeeds without a message.
    ASSERT_TRUE(decode(tga(h, {1, 2, 3, 4})));
    EXPECT_TRUE(fx.host.messages.empty());
    EXPECT_EQ(row(0), (Bytes{1, 2, 3, 4, 255, 255}));
    EXPECT_EQ(row(1), (Bytes(6, 255)));
    Header rle = h;
    rle.imageType = 10;
    ASSERT_TRUE(decode(tga(rle, {0x83, 1, 2})));  // one repeat, its pixel cut short
    EXPECT_EQ(row(1), (Bytes{1, 2, 255, 1, 2, 255}));
}

TEST_F(TargaTest, HeaderFaultsEndWithTheirMessage) {
    // Each header made this way differs from a valid one in the fields changed, so the message can
    // be put down to that fault.
    auto with = [](auto change) { Header h; change(h); return h; };
    Header badMapType = with([](Header& h) { h.mapType = 2; });
    Header depth12 = with([](Header& h) { h.depth = 12; });
    Header depth40 = with([](Header& h) { h.depth = 40; });
    Header interleaved = with([](Header& h) { h.descriptor = 0x60; });
    Header trueColor8 = with([](Header& h) { h.depth = 8; });
    Header grey16 = with([](Header& h) { h.imageType = 3; h.depth = 16; });
    Header kind5 = with([](Header& h) { h.imageType = 5; });
    Header mappedNoMap = mapped(1, 1, 2);
    mappedNoMap.mapType = 0;
    Header mapped16 = mapped(1, 1, 2);
    mapped16.depth = 16;
    Header emptyMap = mapped(1, 1, 0);
    Header longMap = mapped(1, 1, 257);
    Header offsetMap = mapped(1, 1, 2);
    // The limit applies to first entry plus length: 255 + 2 is 257, over 256 although the map
    // itself is short.
    offsetMap.firstEntry = 255;  // entries 255 and 256: past a 256-colour table
    Header map8 = mapped(1, 1, 2);
    map8.mapBits = 8;
    Header noWidth = with([](Header& h) { h.width = 0; });
    Header withId;
    withId.idLength = 5;
    // The packet 0x81 fills two of the four pixels, and then the next packet header is missing.
    // That is an error, unlike missing pixel bytes, which read as 255.
    Header rle;
    rle.imageType = 10;
    rle.width = 4;

    const std::string invalid = "Invalid or unsupported Targa file";
    const std::string eof = "Premature EOF in Targa file";
    struct Case { const char* name; Bytes file; std::string message; } cases[] = {
        {"17 bytes", Bytes(17, 0), "Unexpected end of file"},
        {"colour-map type 2", tga(badMapType, {}), invalid},
        {"depth 12", tga(depth12, {}), invalid},
        {"depth 40", tga(depth40, {}), invalid},
        {"interleave bits", tga(interleaved, {}), invalid},
        {"true colour of one byte", tga(trueColor8, {}), invalid},
        {"grey of two bytes", tga(grey16, {}), invalid},
        {"type 5", tga(kind5, {}), invalid},
        {"colour-mapped without a map", tga(mappedNoMap, {}), invalid},
        {"colour-mapped of two bytes", tga(mapped16, {}), invalid},
        {"map of length 0", tga(emptyMap, {}), invalid},
        {"map of 257", tga(longMap, {}), "Colormap too large"},
        {"map from entry 255", tga(offsetMap, {}), "Colormap too large"},
        {"8-bit map entries", tga(map8, {}), "Unsupported Targa colormap format"},
        {"width 0", tga(noWidth, {}), invalid},
        {"ID field cut", tga(withId, {'a', 'b'}), eof},
        {"map cut", tga(mapped(1, 1, 2), {1, 2, 3, 4}), eof},
        {"no packet header", tga(rle, {0x81, 1, 2, 3}), eof},
    };
    for (const auto& c : cases) {
        // Exactly one message is expected for each case, so those of the case before must not be
        // counted.
        fx.host.messages.clear();
        // The reader itself, past identification (which lets most of these through as unknown),
        // reading the bytes from memory.
        FileJob job(path, c.file);
        job.state = IoState::Loading;
        EXPECT_FALSE(targaCodec.read(program.engine, job, image)) << c.name;
        ASSERT_EQ(fx.host.messages.size(), 1u) << c.name;
        EXPECT_EQ(fx.host.lastText(), c.message) << c.name;
        // A failed read also has to clean up after itself: the input is closed and the row buffer
        // released.
        EXPECT_FALSE(job.in.isOpen()) << c.name;
        EXPECT_EQ(job.RowBuffer(), nullptr) << c.name;
    }
}

TEST_F(TargaTest, IdentificationChecksTheHeader) {
    Header rle16;
    rle16.imageType = 10;
    rle16.depth = 15;
    rle16.width = 300;
    rle16.height = 7;
    rle16.descriptor = 0;
    FileJob job(path);
    // No pixels follow the header, so the format and the size are found from the header alone. A
    // width above 255 needs both of its bytes.
    writeBytes(path, tga(rle16, {}));
    EXPECT_EQ(probeFormat(program.engine, job), Targa);
    EXPECT_EQ(job.probedWidth, 300);
    EXPECT_EQ(job.probedHeight, 7);

    writeBytes(path, tga(mapped(1, 1, 0), {}));
    EXPECT_EQ(probeFormat(program.engine, job), NoFormat);
    // A file shorter than a header is handed to the reader, which reports it.
    writeBytes(path, {1, 2, 3});
    EXPECT_FALSE(decode({1, 2, 3}));
    EXPECT_EQ(fx.host.lastText(), "Unexpected end of file");
}

TEST_F(TargaTest, TrueColorFileWithAColorMapStaysTrueColor) {
    Header h;
    h.mapType = 1;
    // Two entries of 16 bits are the four zero bytes skipped before the pixel 10, 20, 30.
    h.mapLength = 2;
    h.mapBits = 16;  // not used by the pixels, so any entry size is skipped
    ASSERT_TRUE(decode(tga(h, {0, 0, 0, 0, 10, 20, 30})));
    EXPECT_TRUE(image.IsTrueColor());
    EXPECT_EQ(row(0), (Bytes{10, 20, 30}));
}

// Every prefix of a small run-length file ends, with a message when it fails.
TEST_F(TargaTest, TruncatedFilesEndWithAMessage) {
    // Three map entries, then a run of 3, two literal pixels and a run of 4, which fill the 3 x 3
    // picture.
    Bytes body = {0, 0, 0, 50, 60, 70, 200, 210, 220};
    append(body, {0x82, 1, 0x01, 2, 0, 0x83, 1});
    const Bytes good = tga(mapped(3, 3, 3, 9), body);
    for (std::size_t n = 0; n < good.size(); ++n) {
        fx.host.messages.clear();
        // A shortened file may still load, since missing pixel bytes are filled in, so a message
        // is required just when the load fails.
        if (!decode(Bytes(good.begin(), good.begin() + long(n)))) {
            EXPECT_FALSE(fx.host.messages.empty()) << n;
        }
    }
    ASSERT_TRUE(decode(good));
    EXPECT_EQ(row(0), (Bytes{1, 1, 1}));
    EXPECT_EQ(row(2), (Bytes{1, 1, 1}));
}

// ---- Writing ----

class TargaWriteTest : public TargaTest {
protected:
    // The format is stored in the source picture first, so the caller's image is changed by this.
    bool save(DIBImage& source) {
        source.SetFormat(Targa);
        return saveFile(program.engine, source, out);
    }
    std::string out = dir.file("out.tga");
};

TEST_F(TargaWriteTest, PaletteImageIsAnUncompressedColorMappedFile) {
    const RGBQuad colors[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    DIBImage source;
    ASSERT_TRUE(source.Create(3, 2, false, colors, 2, 0));
    {
        // The block ends the lock before the picture is saved.
        ImageLock sourceLock(source);
        ASSERT_TRUE(sourceLock);
        source.RowPtr(0)[1] = 1;
        source.RowPtr(1)[2] = 1;
    }
    ASSERT_TRUE(save(source));
    Bytes expected = mapped(3, 2, 2).bytes();
    append(expected, {1, 2, 3, 4, 5, 6});  // blue, green, red
    // Rows of 3 bytes follow each other directly, with no padding to a multiple of four.
    append(expected, {0, 1, 0, 0, 0, 1});  // top row first, width bytes a row
    EXPECT_EQ(readBytes(out), expected);
}

TEST_F(TargaWriteTest, TrueColorImageIsType2Depth24TopRowFirst) {
    DIBImage source;
    ASSERT_TRUE(source.Create(2, 2, true, nullptr, 0, 0));
    {
        ImageLock sourceLock(source);
        ASSERT_TRUE(sourceLock);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 6; ++i)
                source.RowPtr(y)[i] = std::uint8_t(10 * y + i);
    }
    ASSERT_TRUE(save(source));
    Header h;
    h.width = h.height = 2;
    Bytes expected = h.bytes();
    append(expected, {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15});  // no padding, no footer
    EXPECT_EQ(readBytes(out), expected);

    ASSERT_TRUE(loadFile(program.engine, image, out));
    EXPECT_EQ(row(1), (Bytes{10, 11, 12, 13, 14, 15}));
}

TEST_F(TargaWriteTest, CancelledSaveLeavesThePreviousFileAndCancelledLoadKeepsRows) {
    DIBImage source;
    ASSERT_TRUE(source.Create(4, 30, true, nullptr, 0, 0));
    {
        ImageLock sourceLock(source);
        ASSERT_TRUE(sourceLock);
        for (int y = 0; y < 30; ++y)
            std::memset(source.RowPtr(y), y, 12);
    }
    writeBytes(out, {'o', 'l', 'd'});
    // The save is cancelled part of the way, and the old file must still be there, so an
    // unfinished save may not touch it.
    fx.host.cancelAtPump(4);
    EXPECT_FALSE(save(source));
    EXPECT_EQ(readBytes(out), (Bytes{'o', 'l', 'd'}));

    fx.host.pumps = 0;
    // Zero switches the cancelling off, so that a complete file exists for the load that follows.
    fx.host.cancelAtPump(0);
    ASSERT_TRUE(save(source));
    fx.host.pumps = 0;
    fx.host.cancelAtPump(6);
    EXPECT_FALSE(loadFile(program.engine, image, out));
    ASSERT_FALSE(image.IsEmpty());
    // Row y was filled with the value y, so twelve bytes of 4 show that row 4 had arrived, in its
    // right place, before the load was cancelled. The load returns false but the rows read so far
    // stay in the image.
    EXPECT_EQ(row(4), Bytes(12, 4));
}

TEST_F(TargaWriteTest, AFullDiskIsAWriteError) {
    DIBImage source;
    ASSERT_TRUE(source.Create(300, 300, true, nullptr, 0, 0));
    // On Linux this device accepts an open but fails writes with "no space left". It is opened
    // here and handed to the job, so the codec's writer runs without saveFile around it.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    FileJob job("/dev/full");
    ASSERT_TRUE(job.out.adoptForWriting(fd));
    job.state = IoState::Saving;
    EXPECT_FALSE(targaCodec.write(program.engine, job, source));
    EXPECT_EQ(fx.host.lastText(), "Error writing:\n\n/dev/full: No space left on device");
    // After the failure the output must be closed and the source unlocked, or the picture would
    // stay locked for its next user.
    EXPECT_FALSE(job.out.isOpen());
    EXPECT_FALSE(source.IsLocked());
}

}  // namespace
