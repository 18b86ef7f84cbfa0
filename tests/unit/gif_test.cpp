/*
 * Checks the GIF reader, the format probe and the GIF writer, largely with byte streams built by
 * hand. CodePacker packs codes into sub-blocks, literalLzw turns pixels into codes, and gifHead,
 * imageDescriptor and gifFile put the headers around them. GifTest::decode gives such bytes
 * straight to gifCodec.read and leaves the picture in the fixture's image, so the pixel helpers
 * must come after it. GifWriteTest goes the other way: makePalette fills a source image, save
 * writes it, and the tests study the bytes or load them again. Messages gather in the fixture's
 * host, so loops that count them clear them first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <functional>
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

// Codes packed least significant bit first into data sub-blocks of at most blockSize bytes.
class CodePacker {
public:
    // The code must fit in the given number of bits, or its upper bits would be mixed into the
    // next code. Codes 4, 1, 0, 5 at 3 bits add up to 4 + 8 + 0 + 2560 = 0x0A0C and leave as the
    // bytes 0x0C, 0x0A. Fewer than 8 bits stay in acc_ between calls.
    void put(int code, int bits) {
        acc_ |= std::uint64_t(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            bytes_.push_back(std::uint8_t(acc_));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    // Call this after the last put, since it pads the unfinished byte with zero bits. blockSize
    // has to be 1 to 255: the length goes out as one byte, and 0 would keep the loop from
    // advancing.
    Bytes blocks(std::size_t blockSize = 255) {
        if (count_ > 0)
            bytes_.push_back(std::uint8_t(acc_));
        count_ = 0;
        Bytes out;
        for (std::size_t at = 0; at < bytes_.size(); at += blockSize) {
            std::size_t n = std::min(blockSize, bytes_.size() - at);
            out.push_back(std::uint8_t(n));
            out.insert(out.end(), bytes_.begin() + long(at), bytes_.begin() + long(at + n));
        }
        // A sub-block of length zero ends the data, even when no codes were packed.
        out.push_back(0);
        return out;
    }

private:
    std::uint64_t acc_ = 0;
    int count_ = 0;
    Bytes bytes_;
};

// An obviously correct LZW stream: every pixel sent as a literal code, the code width
// following the table growth a decoder sees (one new entry per code after the first).
Bytes literalLzw(const Bytes& pixels, int codeSize, std::size_t blockSize = 255, bool withEnd = true) {
    CodePacker packer;
    const int clear = 1 << codeSize;
    // limit is the first code that no longer fits in the present width, and nextFree starts past
    // the clear and end codes. For code size 2 these are 3 bits, limit 8 and nextFree 6.
    int bits = codeSize + 1, nextFree = clear + 2, limit = 2 * clear;
    packer.put(clear, bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        packer.put(pixels[i], bits);
        // The first code after a clear has no previous string to extend, so the decoder adds no
        // entry for it and the width cannot change here.
        if (i == 0)
            continue;
        // At code size 2 the second pixel moves nextFree to 7 and the third to 8, which reaches
        // the limit, so the fourth pixel is sent with 4 bits. At 12 bits the width stays, and once
        // nextFree is 4096 the table counts as full; no further clear code is sent.
        if (nextFree < 4096 && ++nextFree >= limit && bits < 12) {
            ++bits;
            limit *= 2;
        }
    }
    if (withEnd)
        packer.put(clear + 1, bits);
    return packer.blocks(blockSize);
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// "GIF89a", screen descriptor with a global table of 2^(sizeBits+1) entries (colour i = i, 2i, 3i).
Bytes gifHead(int width, int height, int sizeBits = 1, bool globalTable = true, const char* version = "89a") {
    // version must have at least three characters. The head is 13 bytes plus three for each table
    // entry, which is what the offsets in the tests below are built on.
    Bytes b = {'G', 'I', 'F', std::uint8_t(version[0]), std::uint8_t(version[1]), std::uint8_t(version[2])};
    append(b, {std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height), std::uint8_t(height >> 8),
               std::uint8_t((globalTable ? 0x80 : 0) | sizeBits), 0, 0});
    if (globalTable)
        for (int i = 0; i < (2 << sizeBits); ++i)
            append(b, {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i)});
    return b;
}

// The image is placed at left 0, top 0. In flags, 0x80 announces a local table, whose size is in
// the low three bits, and 0x40 marks interlaced rows.
Bytes imageDescriptor(int width, int height, std::uint8_t flags = 0) {
    return {',', 0, 0, 0, 0, std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
            std::uint8_t(height >> 8), flags};
}

// A complete file: header, one image of the pixels (top row first), trailer.
Bytes gifFile(int width, int height, const Bytes& pixels, int codeSize = 2, std::uint8_t flags = 0) {
    // The size bits are one less than the code size, so the table has a colour for each pixel
    // value: code size 2 gives 2 << 1 = 4 entries. Pixels must stay below that count.
    Bytes b = gifHead(width, height, codeSize - 1);
    append(b, imageDescriptor(width, height, flags));
    b.push_back(std::uint8_t(codeSize));
    append(b, literalLzw(pixels, codeSize));
    b.push_back(';');
    return b;
}

class GifTest : public ::testing::Test {
protected:
    // Reads the bytes from memory with the GIF reader itself (no identification in front).
    bool decode(const Bytes& bytes) {
        // The job ends with this function, so what the reader left open or allocated is noted in
        // leftOpen and leftRowBuffer before the return.
        FileJob job(path, bytes);
        image.SetFormat(Gif);
        job.state = IoState::Loading;
        bool ok = gifCodec.read(program.engine, job, image);
        leftOpen = job.in.isOpen();
        leftRowBuffer = job.RowBuffer() != nullptr;
        return ok;
    }
    Bytes topRow(int y) {
        // The row is copied while the lock is held, so callers can compare it after the lock is
        // gone. One byte per pixel is assumed, which holds for palette images only.
        ImageLock lock(image);
        EXPECT_TRUE(lock);
        const std::uint8_t* row = image.RowPtr(y);
        Bytes out(row, row + image.Width());
        return out;
    }
    Bytes allPixels() {
        Bytes out;
        for (int y = 0; y < image.Height(); ++y)
            append(out, topRow(y));
        return out;
    }

    HostFixture fx;
    TempDir dir;
    // Members are built in the order they are declared: path needs dir, and image refers into
    // program, so neither may move above what it uses.
    std::string path = dir.file("t.gif");
    ProgramState program;
    DIBImage& image = program.mainImage;
    bool leftOpen = false, leftRowBuffer = false;
};

TEST_F(GifTest, ReadsPixelsColorsAndSizeOfAPlainFile) {
    const Bytes pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
    ASSERT_TRUE(decode(gifFile(4, 3, pixels)));
    EXPECT_TRUE(fx.host.messages.empty());
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(image.NumColors(), 4);
    EXPECT_EQ(allPixels(), pixels);
    RGBQuad c[256];
    image.GetColors(c);
    EXPECT_EQ(c[3], (RGBQuad{9, 6, 3, 0}));  // file order red, green, blue; stored blue first
    }

TEST_F(GifTest, CodesStraddlingTinySubBlocksAndTheTwelveBitLimit) {
    // 5000 literal codes at code size 8: the width climbs to 12 bits and the table fills.
    Bytes pixels(5000);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 7 + i / 300);
    // A code is at least 9 bits wide here, so with one-byte blocks no code fits in a single block.
    // The first pixel adds no entry and the next 3838 fill codes 258 to 4095; the remaining 1161
    // are read with a full table, without a clear code.
    for (std::size_t blockSize : {255u, 1u, 2u, 3u}) {
        Bytes b = gifHead(100, 50, 7);
        append(b, imageDescriptor(100, 50));
        b.push_back(8);
        append(b, literalLzw(pixels, 8, blockSize));
        b.push_back(';');
        ASSERT_TRUE(decode(b)) << blockSize << " " << fx.host.lastText();
        EXPECT_EQ(allPixels(), pixels) << blockSize;
    }
}

TEST_F(GifTest, InterlacedRowsLandInTheirPlaces) {
    // Interlaced rows come in four passes: each 8th row from 0, each 8th from 4, each 4th from 2,
    // then each 2nd from 1. With height 5 that is 0, then 4, then 2, then 1 and 3. In the low
    // pictures some passes have no rows and must be passed over.
    struct Case { int height; std::vector<int> order; } cases[] = {
        {1, {0}}, {2, {0, 1}}, {5, {0, 4, 2, 1, 3}}, {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
    };
    for (const auto& c : cases) {
        // Decoded row i holds the value of the picture row it belongs to.
        Bytes pixels;
        for (int row : c.order)
            append(pixels, {std::uint8_t(row), std::uint8_t(row)});
        // Code size 4 allows the pixel values 0 to 15, enough for row numbers up to 8.
        ASSERT_TRUE(decode(gifFile(2, c.height, pixels, 4, 0x40))) << c.height;
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(topRow(y), (Bytes{std::uint8_t(y), std::uint8_t(y)})) << c.height << " row " << y;
    }
}

TEST_F(GifTest, LocalTableReplacesGlobalOneAndExtensionsAreSkipped) {
    // The global table has 8 entries and the local one 2, so the colour count alone shows which
    // table was used.
    Bytes b = gifHead(2, 1, 2);
    append(b, {'!', 0xF9, 4, 1, 0, 0, 0, 0});  // graphic control extension
    append(b, {'!', 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0});  // comment in two sub-blocks
    append(b, imageDescriptor(2, 1, 0x80 | 0));  // local table of 2 entries
    append(b, {10, 20, 30, 40, 50, 60});
    b.push_back(2);
    // No trailer follows, so the read has to succeed as soon as the image is complete.
    append(b, literalLzw({1, 0}, 2));
    ASSERT_TRUE(decode(b)) << fx.host.lastText();
    EXPECT_EQ(image.NumColors(), 2);
    RGBQuad c[256];
    image.GetColors(c);
    EXPECT_EQ(c[0], (RGBQuad{30, 20, 10, 0}));
    EXPECT_EQ(c[1], (RGBQuad{60, 50, 40, 0}));
}

TEST_F(GifTest, WithoutAnyTableTheColorsAreAGreyRampOfTheDeclaredSize) {
    Bytes b = gifHead(2, 1, 1, false);  // size bits 1: 4 colours, no table
    append(b, imageDescriptor(2, 1));
    b.push_back(2);
    append(b, literalLzw({3, 1}, 2));
    ASSERT_TRUE(decode(b));
    ASSERT_EQ(image.NumColors(), 4);
    RGBQuad c[256];
    image.GetColors(c);
    // Four greys spread evenly over 0 to 255 lie 255 / 3 = 85 apart.
    EXPECT_EQ(c[0], (RGBQuad{0, 0, 0, 0}));
    EXPECT_EQ(c[1], (RGBQuad{85, 85, 85, 0}));
    EXPECT_EQ(c[3], (RGBQuad{255, 255, 255, 0}));
}

TEST_F(GifTest, FatalFaultsEndWithTheirMessage) {
    const Bytes good = gifFile(2, 2, {0, 1, 2, 3});
    auto withByte = [&](std::size_t at, std::uint8_t v) { Bytes b = good; b[at] = v; return b; };
    Bytes trailerFirst = gifHead(2, 2);
    trailerFirst.push_back(';');
    Bytes earlyEnd = gifHead(2, 2);
    append(earlyEnd, imageDescriptor(2, 2));
    earlyEnd.push_back(2);
    append(earlyEnd, literalLzw({0, 1, 2}, 2));  // end code before the fourth pixel
    Bytes noTerminator = gifHead(2, 2);
    append(noTerminator, imageDescriptor(2, 2));
    noTerminator.push_back(2);
    append(noTerminator, {1, 0x04});  // one sub-block, then the file ends

    // Signature, screen descriptor, table of 4 colours and image descriptor take 35 bytes, so the
    // code size is the byte at index 35. The same sum explains the cuts: 16 bytes end after one
    // table entry, and 30 bytes end five bytes into the image descriptor.
    const std::size_t codeSizeAt = 6 + 7 + 12 + 10;
    struct Case { const char* name; Bytes bytes; std::string message; } cases[] = {
        {"five bytes", {'G', 'I', 'F', '8', '9'}, "Not a GIF file"},
        {"not GIF", {'G', 'I', 'X', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0}, "Not a GIF file"},
        {"short screen", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2}, "Short file"},
        {"global table cut", Bytes(good.begin(), good.begin() + 16), "Premature EOF in GIF file"},
        {"trailer first", trailerFirst, "Too few images in GIF file"},
        {"image descriptor cut", Bytes(good.begin(), good.begin() + 30), "Premature EOF in GIF file"},
        {"code size 1", withByte(codeSizeAt, 1), "Bogus codesize 1"},
        {"code size 12", withByte(codeSizeAt, 12), "Bogus codesize 12"},
        {"end code too early", earlyEnd, "Premature EOF in GIF file"},
        {"data cut", noTerminator, "Premature EOF in GIF file"},
    };
    for (const auto& c : cases) {
        fx.host.messages.clear();
        EXPECT_FALSE(decode(c.bytes)) << c.name;
        // Exactly one message is wanted, so a fault must not be reported again on the way out.
        // This also has to stop the case, because lastText means little without a message.
        ASSERT_EQ(fx.host.messages.size(), 1u) << c.name;
        EXPECT_EQ(fx.host.lastText(), c.message) << c.name;
        EXPECT_FALSE(leftOpen) << c.name;
        EXPECT_FALSE(leftRowBuffer) << c.name;
    }
}

TEST_F(GifTest, IdentificationFindsTheFirstImageAndItsCodeSize) {
    // The code size byte is set apart from the pixel data, which is always packed for code size 2.
    // This serves because the cases differ in what stands before the data.
    auto file = [](Bytes head, const Bytes& blocks, int codeSize) {
        append(head, blocks);
        head.push_back(std::uint8_t(codeSize));
        append(head, literalLzw({0, 1}, 2));
        head.push_back(';');
        return head;
    };
    // A global table whose bytes read as a trailer if they were taken for blocks.
    Bytes trapTable = {'G', 'I', 'F', '8', '9', 'a', 9, 0, 9, 0, 0x80, 0, 0, ';', ';', ';', ';', ';', ';'};
    Bytes localTable = imageDescriptor(3, 2, 0x81);  // 4 entries, first byte not a code size
    append(localTable, Bytes(12, 0xFF));
    Bytes extensionsOnly = gifHead(5, 5);
    append(extensionsOnly, {'!', 0xF9, 4, 1, 0, 0, 0, 0, '!', 0xFE, 1, 'x', 0, ';'});
    const Bytes good = gifFile(4, 3, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
    // The expected size is that of the image descriptor, not of the screen: a 10 x 10 screen with
    // a 4 x 3 image gives 4 x 3. Code size 11 is still accepted and 12 is not. The cut at 35 bytes
    // drops just the code size, and without it the file is not taken for a GIF.
    struct Case { const char* name; Bytes bytes; int answer; int width, height; } cases[] = {
        {"plain", good, Gif, 4, 3},
        {"screen and image sizes differ", file(gifHead(10, 10), imageDescriptor(4, 3), 2), Gif, 4, 3},
        {"version not examined", file(gifHead(2, 2, 1, true, "XYZ"), imageDescriptor(2, 2), 2), Gif, 2, 2},
        {"global table skipped", file(trapTable, imageDescriptor(7, 1), 2), Gif, 7, 1},
        {"local table skipped", file(gifHead(5, 5), localTable, 2), Gif, 3, 2},
        {"stray bytes skipped", file(gifHead(2, 2), Bytes{'x', 0, 'y', ',', 0, 0, 0, 0, 6, 0, 1, 0, 0}, 11), Gif, 6, 1},
        {"code size 1", file(gifHead(2, 2), imageDescriptor(2, 2), 1), NoFormat, 0, 0},
        {"code size 12", file(gifHead(2, 2), imageDescriptor(2, 2), 12), NoFormat, 0, 0},
        {"extensions and trailer only", extensionsOnly, NoFormat, 0, 0},
        {"cut before the code size", Bytes(good.begin(), good.begin() + 6 + 7 + 12 + 10), NoFormat, 0, 0},
        {"cut in an extension", Bytes(extensionsOnly.begin(), extensionsOnly.begin() + 6 + 7 + 12 + 5), NoFormat, 0, 0},
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        FileJob job(path);
        EXPECT_EQ(probeFormat(program.engine, job), c.answer) << c.name;
        if (c.answer == Gif) {
            EXPECT_EQ(job.probedWidth, c.width) << c.name;
            EXPECT_EQ(job.probedHeight, c.height) << c.name;
        }
        EXPECT_FALSE(job.in.isOpen()) << c.name;
        // The same bytes in memory give the same answer.
        const ProbeResult fromMemory = probeBytes(program.engine, c.bytes, path);
        EXPECT_EQ(fromMemory.format, c.answer) << c.name;
        if (c.answer == Gif) {
            EXPECT_EQ(fromMemory.width, c.width) << c.name;
        }
    }
    // Probing has to stay silent, even for the files it turns down.
    EXPECT_TRUE(fx.host.messages.empty());
}

TEST_F(GifTest, EarlyEndKeepsTheRowsDecodedSoFar) {
    Bytes b = gifHead(2, 3);
    append(b, imageDescriptor(2, 3));
    b.push_back(2);
    // Four of the six pixels are sent, which fills two of the three rows. The read fails, yet the
    // image has to remain with those rows in it.
    append(b, literalLzw({1, 2, 3, 3}, 2));
    EXPECT_FALSE(decode(b));
    EXPECT_EQ(fx.host.lastText(), "Premature EOF in GIF file");
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(topRow(0), (Bytes{1, 2}));
    EXPECT_EQ(topRow(1), (Bytes{3, 3}));
}

// Codes 1, 6, 7, ... 14: each new code is the one the table is about to make, so the strings
// grow from 1 to 10 pixels of colour 1 (55 in all) and run across row ends, longer than a
// row in narrow pictures; whatever the strings do not reach stays 0.
TEST_F(GifTest, GrowingStringsCrossRowsAndAnEarlyEndLeavesTheRestZero) {
    CodePacker packer;
    int bits = 3, nextFree = 6;
    packer.put(4, bits);
    packer.put(1, bits);
    for (int code = 6; code <= 14; ++code, ++nextFree) {
        packer.put(code, bits);
        // Code 7 makes the table reach 8 entries' worth of codes, so code 8 is the first sent with
        // 4 bits. The width is tested with nextFree + 1 because the loop raises nextFree only
        // afterwards.
        if (nextFree + 1 >= (1 << bits))
            ++bits;
    }
    packer.put(5, bits);
    const Bytes data = packer.blocks(7);
    // The first two pictures have exactly 55 pixels and are complete. The others have 56, 60 and
    // 64, so the end code comes too early and the read must fail, with the missing pixels left at
    // 0.
    struct Case { int width, height; bool complete; } cases[] = {{5, 11, true}, {1, 55, true}, {7, 8, false}, {20, 3, false}, {64, 1, false}};
    for (const auto& c : cases) {
        Bytes b = gifHead(c.width, c.height);
        append(b, imageDescriptor(c.width, c.height));
        b.push_back(2);
        append(b, data);
        EXPECT_EQ(decode(b), c.complete) << c.width;
        Bytes expected(std::size_t(c.width * c.height), 0);
        std::fill_n(expected.begin(), 55, 1);
        EXPECT_EQ(allPixels(), expected) << c.width;
    }
}

TEST_F(GifTest, QuestionsGoOnWithOkAndStopWithCancel) {
    const Bytes pixels = {0, 1, 2, 3};
    Bytes version90 = gifFile(2, 2, pixels);
    version90[3] = '9';
    version90[4] = '0';
    Bytes bogus = gifHead(2, 2, 1);
    append(bogus, {'B', 'B'});  // two stray bytes: one question for the file
    Bytes rest = gifFile(2, 2, pixels);
    // Only what follows the head of the second file is taken over, so the stray bytes stand where
    // a block should begin.
    bogus.insert(bogus.end(), rest.begin() + long(gifHead(2, 2, 1).size()), rest.end());
    struct Case { const char* name; Bytes bytes; std::string question; } cases[] = {
        {"version", version90, "Unexpected GIF version number '90a'\n\nDo you want to continue ?"},
        {"bogus", bogus, "Bogus input char 0x42, ignoring\n\nDo you want to continue ?"},
    };
    for (const auto& c : cases) {
        fx.host.messages.clear();
        fx.host.answer(kIdOk);
        EXPECT_TRUE(decode(c.bytes)) << c.name;
        ASSERT_EQ(fx.host.messages.size(), 1u) << c.name;
        EXPECT_EQ(fx.host.messages[0].text, c.question);
        EXPECT_EQ(allPixels(), pixels) << c.name;

        fx.host.messages.clear();
        // Cancel must end the read at the first question, so the count stays at one and the file
        // is closed.
        fx.host.answer(kIdCancel);
        EXPECT_FALSE(decode(c.bytes)) << c.name;
        EXPECT_EQ(fx.host.messages.size(), 1u) << c.name;
        EXPECT_FALSE(leftOpen);
    }
}

TEST_F(GifTest, CodeBeyondTheTableAsksOnceAndDecodesAsZero) {
    // Code size 2, 3-bit codes: clear, 1, then 7 while the next free code is 6, then 2 and end.
    CodePacker packer;
    // By the width rule in literalLzw the end code would have 4 bits, but it is packed with 3. The
    // five codes take 15 bits, and the zero bit that pads the last byte makes it read as 5 at
    // either width.
    for (int code : {4, 1, 7, 2, 5})
        packer.put(code, 3);
    Bytes b = gifHead(4, 1);
    append(b, imageDescriptor(4, 1));
    b.push_back(2);
    append(b, packer.blocks());
    fx.host.answer(kIdOk);
    ASSERT_TRUE(decode(b));
    ASSERT_EQ(fx.host.messages.size(), 1u);
    EXPECT_EQ(fx.host.messages[0].text, "Corrupt data in GIF file\n\nDo you want to continue ?");
    // The bad code repeats the first code of the previous string after it: 1, 1 (as code 6 would).
    EXPECT_EQ(allPixels(), (Bytes{1, 1, 1, 2}));
}

// Every prefix of a small valid file, and many damaged copies: each read ends, with a message
// when it fails, and never reads or writes outside its buffers (checked under the sanitizers).
TEST_F(GifTest, TruncatedAndDamagedFilesEndWithAMessage) {
    Bytes pixels(64);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t((i * 5) % 16);
    const Bytes good = gifFile(8, 8, pixels, 4, 0x40);
    ASSERT_TRUE(decode(good));
    const Bytes picture = allPixels();
    for (std::size_t n = 0; n < good.size(); ++n) {
        fx.host.messages.clear();
        const bool ok = decode(Bytes(good.begin(), good.begin() + long(n)));
        // Only bytes after the last pixel may go missing from a file that still reads.
        if (ok)
            EXPECT_EQ(allPixels(), picture) << n;
        else
            EXPECT_FALSE(fx.host.messages.empty()) << n;
    }
    std::uint32_t seed = 12345;
    // The fixed seed gives the same damage on each run, so a round number is enough to find a
    // failing copy again. The upper bits are used for the new byte values, since the low bits of
    // such a generator repeat after a short period.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    // With OK as the standing answer, a question does not end the read, and the damaged data
    // behind it is decoded too.
    fx.host.defaultAnswer = kIdOk;
    for (int round = 0; round < 2000; ++round) {
        Bytes b = good;
        for (int k = 0; k < 3; ++k)
            b[next() % b.size()] = std::uint8_t(next() >> 16);
        fx.host.messages.clear();
        if (!decode(b)) {
            EXPECT_FALSE(fx.host.messages.empty()) << round;
        }
    }
}

// ---- Writing ----

class GifWriteTest : public GifTest {
protected:
    // Needs at most 256 colours and pixel values below the count. The red value i * 3 wraps past
    // 255 from entry 86 on. pixel is called row by row from the top, so callers may pass a
    // generator with state. A failed ASSERT leaves only this function, not the test that called
    // it.
    void makePalette(int width, int height, int colors, const std::function<int(int, int)>& pixel) {
        RGBQuad table[256];
        for (int i = 0; i < colors; ++i)
            table[i] = RGBQuad{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3), 0};
        ASSERT_TRUE(source.Create(width, height, false, table, colors, 0));
        ImageLock sourceLock(source);
        ASSERT_TRUE(sourceLock);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source.RowPtr(y)[x] = std::uint8_t(pixel(x, y));
    }
    bool save() {
        source.SetFormat(Gif);
        return saveFile(program.engine, source, out);
    }
    DIBImage source;
    std::string out = dir.file("out.gif");
};

TEST_F(GifWriteTest, TwoColorImageIsTheExpectedByteStream) {
    makePalette(4, 1, 2, [](int, int) { return 0; });
    ASSERT_TRUE(save());
    // Codes (3 bits, then 4 once the table passes 7): clear 4, 0, 6 for "00", 0, end 5.
    const Bytes expected = {
        'G', 'I', 'F', '8', '7', 'a', 4, 0, 1, 0, 0x80, 0, 0,  // screen: b = 1
        0, 255, 0, 3, 254, 1,                                   // two colours, red green blue
        ',', 0, 0, 0, 0, 4, 0, 1, 0, 0, 2,                      // image, code size 2
        2, 0x84, 0x51, 0, ';',
    };
    EXPECT_EQ(::readBytes(out), expected);
}

TEST_F(GifWriteTest, HeaderFollowsTheColorCount) {
    // With n bits for the colour count, the flags are 0x80 plus n - 1 in bits 4 to 6 and again in
    // bits 0 to 2. For 17 colours n is 5, which gives 0x80 + 0x40 + 4 = 0xC4 and a table of 32
    // entries.
    struct Case { int colors; std::uint8_t flags; int tableEntries; int codeSize; } cases[] = {
        {2, 0x80, 2, 2}, {3, 0x91, 4, 2}, {16, 0xB3, 16, 4}, {17, 0xC4, 32, 5}, {256, 0xF7, 256, 8},
    };
    for (const auto& c : cases) {
        makePalette(3, 2, c.colors, [&](int x, int y) { return (x + 3 * y) % c.colors; });
        ASSERT_TRUE(save()) << c.colors;
        const Bytes file = ::readBytes(out);
        EXPECT_EQ(file[10], c.flags) << c.colors;
        const std::size_t codeSizeAt = 13 + 3 * std::size_t(c.tableEntries) + 10;
        ASSERT_GT(file.size(), codeSizeAt);
        EXPECT_EQ(file[codeSizeAt], c.codeSize) << c.colors;
        EXPECT_EQ(file[codeSizeAt - 10], ',') << c.colors;
        // Colours past the count are written black.
        if (c.tableEntries > c.colors) {
            EXPECT_EQ(file[13 + 3 * c.colors], 0) << c.colors;
        }
        EXPECT_EQ(file.back(), ';');
    }
}

TEST_F(GifWriteTest, RoundTripsThroughTheReaderIncludingTableResets) {
    std::uint32_t seed = 7;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // The colour counts are powers of two because the table in the file is filled up to one; 17
    // colours would come back as 32. The 300 x 200 noise has 60000 pixels, enough to fill the code
    // table many times over.
    struct Case { int width, height, colors; bool noisy; } cases[] = {
        {1, 1, 2, false}, {17, 5, 2, true}, {64, 64, 16, false}, {300, 200, 256, true}, {255, 3, 256, false},
    };
    for (const auto& c : cases) {
        makePalette(c.width, c.height, c.colors,
                    [&](int x, int y) { return c.noisy ? int(next() % unsigned(c.colors)) : (x / 3 + y) % c.colors; });
        ASSERT_TRUE(save()) << c.width;
        ASSERT_TRUE(loadFile(program.engine, image, out)) << c.width << " " << fx.host.lastText();
        ASSERT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.NumColors(), c.colors);
        ImageLock sourceLock(source);
        ASSERT_TRUE(sourceLock);
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(topRow(y), Bytes(source.RowPtr(y), source.RowPtr(y) + c.width)) << c.width << " row " << y;
    }
    EXPECT_TRUE(fx.host.messages.empty()) << fx.host.lastText();
}

// The written codes, read back with the code widths a decoder follows.
std::vector<int> writtenCodes(const Bytes& file, int tableEntries) {
    std::size_t at = 13 + 3 * std::size_t(tableEntries) + 10;
    const int c = file.at(at++);
    Bytes data;
    // The condition reads a length byte and steps past it, and the loop's last part then skips the
    // data. at() throws beyond the end, so a missing zero block fails the test.
    for (int n; (n = file.at(at++)) != 0; at += std::size_t(n))
        data.insert(data.end(), file.begin() + long(at), file.begin() + long(at) + n);
    const int clear = 1 << c;
    int bits = c + 1, nextFree = clear + 2, limit = 2 * clear;
    bool first = true;
    std::vector<int> codes;
    for (std::size_t bit = 0; bit + std::size_t(bits) <= 8 * data.size();) {
        int code = 0;
        for (int k = 0; k < bits; ++k, ++bit)
            code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
        codes.push_back(code);
        // A clear code takes the decoder back to its starting width, and the code after it adds no
        // entry, as at the start of the stream.
        if (code == clear) {
            bits = c + 1, nextFree = clear + 2, limit = 2 * clear, first = true;
        } else if (code == clear + 1) {
            break;
        } else if (first) {
            first = false;
        } else if (nextFree < 4096 && ++nextFree >= limit && bits < 12) {
            ++bits;
            limit *= 2;
        }
    }
    return codes;
}

TEST_F(GifWriteTest, FullTableSendsAClearCodeAfter3838NewStrings) {
    std::uint32_t seed = 11;
    // Noise makes nearly each code stand for one pixel, so the 16000 pixels fill the table several
    // times.
    makePalette(160, 100, 256, [&](int, int) { return int((seed = seed * 1103515245u + 12345u) >> 24); });
    ASSERT_TRUE(save());
    const std::vector<int> codes = writtenCodes(::readBytes(out), 256);
    std::vector<std::size_t> clears;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == 256)
            clears.push_back(i);
    ASSERT_GE(clears.size(), 3u);
    // The distance counts the clear code itself plus 3839 codes. The codes after the last clear
    // are not measured, as the picture ends before the table is full.
    EXPECT_EQ(clears[0], 0u);
    // Each code but the last before a clear adds a string: 3839 codes fill codes 258..4095.
    for (std::size_t k = 1; k < clears.size(); ++k)
        EXPECT_EQ(clears[k] - clears[k - 1], 3840u) << k;
    EXPECT_EQ(codes.back(), 257);
}

TEST_F(GifWriteTest, PacketsHoldAtMost255Bytes) {
    std::uint32_t seed = 3;
    makePalette(100, 100, 256, [&](int, int) { return int((seed = seed * 1103515245u + 12345u) >> 24); });
    ASSERT_TRUE(save());
    const Bytes file = ::readBytes(out);
    // Head, 256 colours, image descriptor and code size take 792 bytes; the first packet's length
    // byte follows.
    std::size_t at = 13 + 768 + 10 + 1;
    int full = 0;
    while (at < file.size() && file[at] != 0) {
        if (file[at] == 255)
            ++full;
        at += 1 + file[at];
    }
    EXPECT_GT(full, 10);
    ASSERT_EQ(at + 2, file.size());  // zero block and trailer end the file
}

TEST_F(GifWriteTest, CancelledSaveLeavesThePreviousFileAndCancelledLoadKeepsRows) {
    writeBytes(out, {'o', 'l', 'd'});
    makePalette(8, 40, 4, [](int x, int y) { return (x + y) % 4; });
    fx.host.cancelAtPump(5);
    EXPECT_FALSE(save());
    EXPECT_EQ(::readBytes(out), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(fx.host.titleRestores > 0, true);

    // The cancelled save must not affect the next one, so progress and the pump count are reset
    // first. With cancelAtPump(0) the save is expected to run to its end.
    program.longOperation.resetProgress();
    fx.host.pumps = 0;
    fx.host.cancelAtPump(0);
    ASSERT_TRUE(save());
    fx.host.pumps = 0;
    fx.host.cancelAtPump(10);
    EXPECT_FALSE(loadFile(program.engine, image, out));
    ASSERT_FALSE(image.IsEmpty());
    // Pixel x of row 3 is (x + 3) % 4, so the row starts with 3, 0, 1, 2.
    EXPECT_EQ(topRow(3), (Bytes{3, 0, 1, 2, 3, 0, 1, 2}));
}

TEST_F(GifWriteTest, AFullDiskIsAWriteError) {
    makePalette(64, 64, 256, [](int x, int y) { return (x * y) % 256; });
    // On Linux /dev/full can be opened, but each write to it fails for lack of space. The codec is
    // called directly with this descriptor, and afterwards the job's output must be closed and the
    // source unlocked.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    FileJob job("/dev/full");
    ASSERT_TRUE(job.out.adoptForWriting(fd));
    job.state = IoState::Saving;
    EXPECT_FALSE(gifCodec.write(program.engine, job, source));
    EXPECT_EQ(fx.host.lastText(), "Output file write error:\n\n/dev/full: No space left on device");
    EXPECT_FALSE(job.out.isOpen());
    EXPECT_FALSE(source.IsLocked());
}

}  // namespace
