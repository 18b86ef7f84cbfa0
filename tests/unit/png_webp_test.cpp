// PNG and WebP: the form each kind of file takes in the image, alpha on the background colour,
// the writers' round trips, identification with sizes, and damaged or hostile files. The
// files are made here with libspng's and libwebp's own encoders; the pixel-exact comparison
// with pngtopnm and dwebp is tests/cli/png_webp.sh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spng.h>
#include <string>
#include <vector>
#include <webp/encode.h>
#include <zlib.h>

#include "core/image_lock.h"
#include "formats/decoded_pixels.h"
#include "formats/dispatch.h"
#include "formats/format_table.h"
#include "formats/image_format.h"
#include "formats/picture_budget.h"
#include "shell/program_state.h"
#include "tests/unit/pixel_support.h"
#include "tests/unit/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The case table of EachKindOfPngTakesItsForm fills this struct by position, so a new field
// belongs at the end: put in the middle, it would shift the values after it. Left as they are, the
// defaults describe a 3 x 2 RGB picture of 8 bits.
struct PngSpec {
    int width = 3, height = 2;
    int colorType = SPNG_COLOR_TYPE_TRUECOLOR;
    int depth = 8;
    bool interlaced = false;
    // A row starts on a new byte, so three pixels of 2 bits take one byte with its last two bits
    // unused. The rows of an interlaced file are given in plain order too, and libspng splits them
    // into passes.
    Bytes rows;                          // packed rows as PNG stores them (16 bits big-endian)
    std::vector<RGBQuad> palette;        // indexed files
    Bytes paletteAlpha;                  // tRNS of an indexed file
    std::vector<std::uint16_t> trnsKey;  // tRNS of a grey (one value) or RGB (three) file
};

// Encodes with libspng; the rows are given big-endian as stored, so they go in raw.
Bytes png(const PngSpec& s) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    // Zeroing the header also sets the compression and filter methods to 0, the one value PNG
    // defines for them.
    spng_ihdr ihdr{};
    ihdr.width = std::uint32_t(s.width);
    ihdr.height = std::uint32_t(s.height);
    ihdr.bit_depth = std::uint8_t(s.depth);
    ihdr.color_type = std::uint8_t(s.colorType);
    ihdr.interlace_method = s.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(ctx, &ihdr);
    // The palette is set before tRNS because libspng refuses the alpha of an indexed file that has
    // no palette yet. The entries array has room for 256 colours, which bounds what a spec may
    // hold.
    if (!s.palette.empty()) {
        spng_plte plte{};
        plte.n_entries = std::uint32_t(s.palette.size());
        for (std::size_t i = 0; i < s.palette.size(); ++i)
            plte.entries[i] = spng_plte_entry{s.palette[i].red, s.palette[i].green, s.palette[i].blue, 255};
        spng_set_plte(ctx, &plte);
    }
    // One chunk type serves three layouts, and the colour type in the header decides which fields
    // libspng writes. A palette's alpha may be shorter than the palette: the colours without an
    // entry are opaque.
    if (!s.paletteAlpha.empty() || !s.trnsKey.empty()) {
        spng_trns trns{};
        trns.n_type3_entries = std::uint32_t(s.paletteAlpha.size());
        std::copy(s.paletteAlpha.begin(), s.paletteAlpha.end(), trns.type3_alpha);
        if (s.trnsKey.size() == 1)
            trns.gray = s.trnsKey[0];
        if (s.trnsKey.size() == 3)
            trns.red = s.trnsKey[0], trns.green = s.trnsKey[1], trns.blue = s.trnsKey[2];
        spng_set_trns(ctx, &trns);
    }
    // Finalizing writes IEND as well, which the buffer fetched below needs to be a whole file.
    int error = spng_encode_image(ctx, s.rows.data(), s.rows.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE);
    EXPECT_EQ(error, 0) << spng_strerror(error);
    std::size_t size = 0;
    void* data = spng_get_png_buffer(ctx, &size, &error);
    Bytes out(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    // Fetching the buffer passes its ownership to the caller, so it is freed here apart from the
    // context, once copied.
    std::free(data);
    spng_ctx_free(ctx);
    return out;
}

// The CRC-32 of PNG chunks, worked out bit by bit without a table. It is kept apart from the
// encoders so that the tests can build chunks by hand.
std::uint32_t crc32Of(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is mixed in just when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Appends the highest byte first, the order PNG uses for its lengths, sizes and CRCs: 13 becomes
// 0, 0, 0, 13.
void putBe32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(std::uint8_t(v >> shift));
}

// A chunk put right after IHDR, its CRC made wrong when asked.
Bytes withChunkAfterHeader(const Bytes& file, const char* type, const Bytes& data, bool badCrc) {
    Bytes chunk;
    putBe32(chunk, std::uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, hence the 4 bytes skipped. Flipping
    // its lowest bit is enough to make it wrong while the chunk's length stays right, so a reader
    // can still step over it.
    putBe32(chunk, crc32Of(chunk.data() + 4, chunk.size() - 4) ^ (badCrc ? 1u : 0u));
    // The signature takes 8 bytes and IHDR 25 (length 4, type 4, data 13, CRC 4), so the next
    // chunk starts at byte 33.
    Bytes out(file.begin(), file.begin() + 33);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), file.begin() + 33, file.end());
    return out;
}

// Only IHDR and an empty IDAT: a picture of the size declared, and nothing to fill it.
Bytes bareHeader(std::uint32_t width, std::uint32_t height, int colorType = 2, int depth = 8) {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Type and data are gathered apart from the file because the CRC is taken over just these 17
    // bytes. The sizes, colour type and depth go in unchecked, which lets the tests declare a
    // width of 0 or a depth of 3.
    Bytes ihdr = {'I', 'H', 'D', 'R'};
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {std::uint8_t(depth), std::uint8_t(colorType), 0, 0, 0});
    putBe32(b, 13);
    b.insert(b.end(), ihdr.begin(), ihdr.end());
    putBe32(b, crc32Of(ihdr.data(), ihdr.size()));
    const Bytes idat = {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    // The length counts the 8 bytes after the chunk's type, not the type itself.
    putBe32(b, 8);
    b.insert(b.end(), idat.begin(), idat.end());
    putBe32(b, crc32Of(idat.data(), idat.size()));
    return b;
}

// What a written PNG file holds of its pixels: how many IDAT chunks, and each row's filter type
// from their data inflated by zlib as the one stream it must be.
struct WrittenPixels {
    int idatChunks = 0;
    Bytes filterTypes;
};

// Walks the chunks of a file, joins the IDAT data and inflates it. rowBytes is the size of a row
// without its filter byte, and the layout assumed is that of a file without interlacing.
WrittenPixels writtenPixels(const Bytes& file, std::size_t rowBytes, int height) {
    WrittenPixels w;
    Bytes stream;
    // Starts after the 8-byte signature. Length, type and CRC make 12 bytes around the data, so a
    // chunk of length n moves the position on by 12 + n.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = std::size_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            ++w.idatChunks;
            stream.insert(stream.end(), file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        }
        at += 12 + length;
    }
    Bytes rows((rowBytes + 1) * std::size_t(height));
    uLongf size = uLongf(rows.size());
    // Z_OK means that the stream came to its proper end and fitted the buffer. The size is
    // compared as well because a stream that ends early is also Z_OK, with fewer bytes than the
    // rows need.
    EXPECT_EQ(uncompress(rows.data(), &size, stream.data(), uLong(stream.size())), Z_OK);
    EXPECT_EQ(size, rows.size());
    for (int y = 0; y < height; ++y)
        w.filterTypes.push_back(rows[std::size_t(y) * (rowBytes + 1)]);
    return w;
}

enum class WebPKind { Lossy, Lossless, LossyAlpha, LosslessAlpha };

// A picture of w x h made by libwebp; pixels are red, green, blue, alpha.
Bytes webp(WebPKind kind, int w, int h, const Bytes& rgba) {
    std::uint8_t* out = nullptr;
    std::size_t size = 0;
    Bytes rgb;
    // The encoders without alpha take three bytes a pixel, so the fourth is dropped here. For
    // those kinds the picture is opaque whatever alpha the caller gave.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
    switch (kind) {
    case WebPKind::Lossy: size = WebPEncodeRGB(rgb.data(), w, h, w * 3, 90, &out); break;
    case WebPKind::Lossless: size = WebPEncodeLosslessRGB(rgb.data(), w, h, w * 3, &out); break;
    case WebPKind::LossyAlpha: size = WebPEncodeRGBA(rgba.data(), w, h, w * 4, 90, &out); break;
    case WebPKind::LosslessAlpha: size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out); break;
    }
    // The encoder allocates the output and WebPFree must release it. A failed encoding returns
    // size 0, which gives an empty file here.
    Bytes b(out, out + size);
    WebPFree(out);
    return b;
}

// The obviously right blend, in floating point: the integer formula rounds to nearest, and
// with an odd divisor there are no ties.
int blendOracle(int c, int a, int bg, int top) {
    // Two roundings, first at the file's depth and then down to 8 bits. With c = 12345, a = 23456,
    // bg = 10 and top = 65535, the background becomes 10 * 257 = 2570, the mix 6068.6 rounds to
    // 6069, and 6069 / 257 = 23.6 gives 24.
    const double mixed = std::lround((double(a) * c + double(top - a) * bg * (top / 255)) / top);
    return int(std::lround(mixed * 255 / top));
}

class PngWebPTest : public ::testing::Test {
protected:
    PngWebPTest() {
        // Three different values, so that channels exchanged in a blend show up in the results.
        program.settings.setBackgroundColor(0x0A4DC8);  // red 10, green 77, blue 200
    }
    // Runs even when an ASSERT has ended the test early, so the limit of 4096 bytes set by one
    // test does not reach the next.
    ~PngWebPTest() override { setAvailableMemoryForTests(0); }

    bool load(const Bytes& bytes) {
        // Old messages go first, so that lastText() after a load speaks of that load.
        fx.host.messages.clear();
        return loadBytes(program.engine, image, bytes, "f");
    }
    RGBQuad at(int x, int y) {
        ImageLock lock(image);
        return colorAt(image, x, y);
    }
    bool saveAs(int format, const std::string& name) {
        // The format set on the image chooses the writer, not the file name: some tests save under
        // a name without an extension.
        image.SetFormat(format);
        return saveFile(program.engine, image, dir.file(name));
    }

    // The image below is a reference into program, so program must stay declared before it.
    HostFixture fx;
    TempDir dir;
    ProgramState program;
    DIBImage& image = program.mainImage;
};

TEST_F(PngWebPTest, EachKindOfPngTakesItsForm) {
    const RGBQuad bg = rgb(10, 77, 200);
    // Samples of few bits are stretched to 0...255: the last row of the 2-bit case, 0xE4, holds 3,
    // 2, 1, and 1 * 85 = 85. Those of 16 bits are divided by 257 and rounded, so 0x0081 = 129
    // gives 0.502 and shows as 1, where keeping the high byte would give 0. In the palette case,
    // 0x28 ends on index 2, which has no tRNS entry and stays opaque blue.
    struct Case {
        const char* name;
        PngSpec spec;
        int colors;  // 0: true colour
        RGBQuad first, last;  // the top-left and bottom-right pixels
    } cases[] = {
        {"1-bit grey", {3, 2, 0, 1, false, {0xA0, 0x20}}, 2, rgb(255, 255, 255), rgb(255, 255, 255)},
        {"2-bit grey", {3, 2, 0, 2, false, {0x1B, 0xE4}}, 4, rgb(0, 0, 0), rgb(85, 85, 85)},
        {"4-bit grey, tRNS on 15", {3, 2, 0, 4, false, {0xF0, 0x00, 0x12, 0xF0}, {}, {}, {15}}, 16, bg, bg},
        {"16-bit grey, rounded", {3, 2, 0, 16, false, {0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x81}}, 256,
         rgb(128, 128, 128), rgb(1, 1, 1)},
        {"palette, tRNS", {3, 2, 3, 2, false, {0x18, 0x28}, {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)}, {0, 128}},
         3, bg, rgb(0, 0, 255)},
        {"indexes past a short PLTE show black", {3, 2, 3, 2, false, {0x18, 0x2C}, {rgb(255, 0, 0), rgb(0, 255, 0)}}, 4,
         rgb(255, 0, 0), rgb(0, 0, 0)},
        {"interlaced palette", {3, 2, 3, 8, true, {2, 0, 0, 0, 0, 1}, {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9)}}, 3,
         rgb(7, 8, 9), rgb(4, 5, 6)},
        {"RGB, tRNS key", {1, 2, 2, 8, false, {1, 2, 3, 6, 7, 8}, {}, {}, {6, 7, 8}}, 0, rgb(1, 2, 3), bg},
        {"grey and alpha", {1, 2, 4, 8, false, {90, 255, 200, 0}}, 0, rgb(90, 90, 90), bg},
        {"grey and alpha, 16 bits", {1, 1, 4, 16, false, {0x30, 0x39, 0x5B, 0xA0}}, 0,
         rgb(blendOracle(0x3039, 0x5BA0, 10, 65535), blendOracle(0x3039, 0x5BA0, 77, 65535),
             blendOracle(0x3039, 0x5BA0, 200, 65535)),
         rgb(blendOracle(0x3039, 0x5BA0, 10, 65535), blendOracle(0x3039, 0x5BA0, 77, 65535),
             blendOracle(0x3039, 0x5BA0, 200, 65535))},
        {"RGBA 16, half alpha", {1, 2, 6, 16, false, {0xFF, 0xFF, 0, 0, 0x12, 0x34, 0xFF, 0xFF, 0xC0, 0, 0x80, 0, 0x40, 0, 0x80, 0}},
         0, rgb(255, 0, 18),
         rgb(blendOracle(0xC000, 0x8000, 10, 65535), blendOracle(0x8000, 0x8000, 77, 65535),
             blendOracle(0x4000, 0x8000, 200, 65535))},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(png(c.spec))) << c.name << ": " << fx.host.lastText();
        EXPECT_EQ(image.NumColors(), c.colors) << c.name;
        EXPECT_EQ(image.GetFormat(), Png) << c.name;
        // In the picture of 1 x 1 both are the same pixel, which is why that case gives the same
        // colour twice.
        const RGBQuad first = at(0, 0), last = at(image.Width() - 1, image.Height() - 1);
        // Three bytes are compared, the colours, leaving out the fourth byte of RGBQuad.
        EXPECT_EQ(std::memcmp(&first, &c.first, 3), 0) << c.name << " first " << int(first.red) << "," << int(first.green)
                                                       << "," << int(first.blue);
        EXPECT_EQ(std::memcmp(&last, &c.last, 3), 0) << c.name << " last " << int(last.red) << "," << int(last.green) << ","
                                                     << int(last.blue);
    }
}

TEST_F(PngWebPTest, WebPPicturesAreExactAndAlphaLiesOnTheBackground) {
    const int w = 5, h = 3;
    Bytes rgba;
    // The alpha runs from 18 to 255 and is never 0, because libwebp's simple lossless encoder may
    // change the colours under fully transparent pixels, and the exact comparison below would then
    // fail.
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {std::uint8_t(i * 17), std::uint8_t(255 - i * 9), std::uint8_t(i * 5),
                                 std::uint8_t(i % 3 == 0 ? 255 : i * 18)});
    for (WebPKind kind : {WebPKind::Lossless, WebPKind::LosslessAlpha, WebPKind::Lossy, WebPKind::LossyAlpha}) {
        const Bytes file = webp(kind, w, h, rgba);
        const ProbeResult probe = probeBytes(program.engine, file, "f");
        EXPECT_EQ(probe.format, WebP);
        EXPECT_EQ(probe.width, w);
        EXPECT_EQ(probe.height, h);
        ASSERT_TRUE(load(file)) << fx.host.lastText();
        EXPECT_TRUE(image.IsTrueColor());
        // Lossy files do not give the source pixels back exactly, so for them the test stops at
        // the format, the size and true colour.
        if (kind == WebPKind::Lossless || kind == WebPKind::LosslessAlpha) {
            const bool alpha = kind == WebPKind::LosslessAlpha;
            for (int i = 0; i < w * h; ++i) {
                const RGBQuad got = at(i % w, i / w);
                const std::uint8_t* p = &rgba[std::size_t(i) * 4];
                // With alpha 255 the blend returns the colour itself. For pixel 1 with alpha, red
                // 17 at alpha 18 over 10 is (18 * 17 + 237 * 10) / 255 = 10.5 less a little, so
                // 10.
                const int a = alpha ? p[3] : 255;
                EXPECT_EQ(got.red, blendOracle(p[0], a, 10, 255)) << i;
                EXPECT_EQ(got.green, blendOracle(p[1], a, 77, 255)) << i;
                EXPECT_EQ(got.blue, blendOracle(p[2], a, 200, 255)) << i;
            }
        }
    }
}

TEST_F(PngWebPTest, WritersKeepEveryImageKindAndTheirDepth) {
    // The depth expected is the smallest of 1, 2, 4 and 8 bits that can number the colours: 13
    // need 4 bits. Zero colours stand for true colour, with 8 bits a channel.
    struct Case { int colors; std::uint8_t pngDepth; } cases[] = {{2, 1}, {4, 2}, {13, 4}, {256, 8}, {0, 8}};
    for (const Case& c : cases) {
        std::vector<RGBQuad> table;
        for (int i = 0; i < c.colors; ++i)
            table.push_back(rgb(i, 255 - i, i * 7 % 256));
        DIBImage source;
        // At a width of 37 the packed rows end inside a byte: at 1 bit a pixel they fill 4 bytes
        // and 5 bits of a fifth, so the leftover bits are tried too.
        ASSERT_TRUE(source.Create(37, 5, c.colors == 0, table.data(), c.colors, 0));
        {
            ImageLock lock(source);
            // In memory an indexed picture has one byte a pixel whatever its number of colours, so
            // packing to 1, 2 or 4 bits is the writer's work.
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < (c.colors ? 37 : 37 * 3); ++x)
                    source.RowPtr(y)[x] = std::uint8_t(c.colors ? (x * 3 + y) % c.colors : x * 7 + y * 40);
        }
        for (int format : {Png, WebP}) {
            source.SetFormat(format);
            ASSERT_TRUE(saveFile(program.engine, source, dir.file("o"))) << fx.host.lastText();
            if (format == Png) {
                const Bytes written = readBytes(dir.file("o"));
                // Bytes 24 and 25 are the depth and the colour type in IHDR, after the signature,
                // the chunk's length and type, and the two sizes.
                ASSERT_GT(written.size(), 26u);
                EXPECT_EQ(written[24], c.pngDepth) << c.colors;
                EXPECT_EQ(written[25], c.colors ? 3 : 2) << c.colors;
            }
            ASSERT_TRUE(loadFile(program.engine, image, dir.file("o")));
            // PNG keeps the palette as it was; WebP holds true colour only.
            EXPECT_EQ(image.NumColors(), format == Png ? c.colors : 0) << c.colors;
            ImageLock a(source), b(image);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 37; ++x) {
                    const RGBQuad want = colorAt(source, x, y), got = colorAt(image, x, y);
                    ASSERT_EQ(std::memcmp(&want, &got, 3), 0) << format << " of " << c.colors << " colours at " << x << "," << y;
                }
            // Equal colours could still hide a reordered palette, so the indexes are compared as
            // well.
            if (format == Png && c.colors)
                EXPECT_EQ(indexesOf(image), indexesOf(source));
        }
    }
}

TEST_F(PngWebPTest, IdentificationByContentWithTheSize) {
    PngSpec spec;
    spec.width = 300, spec.height = 7;
    spec.rows.assign(std::size_t(300 * 3 * 7), 9);
    struct Case { const char* name; Bytes file; int format, width, height; } cases[] = {
        {"PNG", png(spec), Png, 300, 7},
        {"PNG declaring 40000 wide: the size as declared", bareHeader(40000, 5), Png, 40000, 5},
        {"WebP lossless", webp(WebPKind::Lossless, 17, 3, Bytes(17 * 3 * 4, 1)), WebP, 17, 3},
        {"WebP with alpha (extended)", webp(WebPKind::LossyAlpha, 4, 9, Bytes(4 * 9 * 4, 100)), WebP, 4, 9},
        {"RIFF but not WebP", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0, 0, 0, 0, 0}, NoFormat, 0, 0},
    };
    for (const Case& c : cases) {
        // The name has the extension of another format, so a right answer can come from the
        // content alone.
        const ProbeResult probe = probeBytes(program.engine, c.file, "x.tga");
        EXPECT_EQ(probe.format, c.format) << c.name;
        EXPECT_EQ(probe.width, c.width) << c.name;
        EXPECT_EQ(probe.height, c.height) << c.name;
    }
}

TEST_F(PngWebPTest, DamagedAndHostileFilesEndWithTheirMessage) {
    PngSpec spec;
    spec.width = 64, spec.height = 64, spec.colorType = 6;
    for (int i = 0; i < 64 * 64 * 4; ++i)
        spec.rows.push_back(std::uint8_t(i * 31 % 251));
    const Bytes good = png(spec);
    Bytes badHeaderCrc = good;
    // The CRC of IHDR occupies bytes 29 to 32, so the header's own fields stay as they were.
    badHeaderCrc[30] ^= 1;
    Bytes badPixels = good;
    // The file ends with the 4 bytes of the IDAT's CRC and the 12 of IEND, so 20 from the end is
    // the fourth byte from the end of the compressed data.
    badPixels[good.size() - 20] ^= 0x55;  // inside IDAT: its CRC no longer matches
    const Bytes lossless = webp(WebPKind::Lossless, 64, 64, spec.rows);
    Bytes wrongBits = lossless;
    // The container header and the picture's size end before byte 30, so the file is still
    // recognised as WebP and the damage is met while decoding.
    for (std::size_t i = 30; i < wrongBits.size(); ++i)
        wrongBits[i] = std::uint8_t(~wrongBits[i]);
    // Bad header fields are reported as invalid or unsupported, missing or damaged data as corrupt
    // or truncated. The picture of 30000 x 30000 is inside the limit of 32767 a side, so it must
    // fail for want of pixels and not for its size. The f in the messages is the name load()
    // gives.
    struct Case { const char* name; Bytes file; const char* message; } cases[] = {
        {"PNG cut inside the pixels", Bytes(good.begin(), good.begin() + long(good.size() / 2)), "Corrupt or truncated PNG file:\n\nf"},
        {"PNG cut after the signature", Bytes(good.begin(), good.begin() + 12), "Corrupt or truncated PNG file:\n\nf"},
        {"IHDR CRC wrong", badHeaderCrc, "Invalid or unsupported PNG file:\n\nf"},
        {"IDAT CRC wrong", badPixels, "Corrupt or truncated PNG file:\n\nf"},
        {"zero width", bareHeader(0, 5), "Invalid or unsupported PNG file:\n\nf"},
        {"depth 3", bareHeader(4, 4, 0, 3), "Invalid or unsupported PNG file:\n\nf"},
        {"32768 pixels high", bareHeader(2, 32768), "f is too large: at most 32767 pixels a side"},
        {"palette file without PLTE", bareHeader(4, 4, 3, 8), "Corrupt or truncated PNG file:\n\nf"},
        {"30000 x 30000 in 57 bytes", bareHeader(30000, 30000), "Corrupt or truncated PNG file:\n\nf"},
        {"WebP cut short", Bytes(lossless.begin(), lossless.begin() + long(lossless.size() / 2)),
         "Corrupt or truncated WebP file:\n\nf"},
        {"WebP bits damaged", wrongBits, "Corrupt or truncated WebP file:\n\nf"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.file)) << c.name;
        EXPECT_EQ(fx.host.lastText(), c.message) << c.name;
    }
    // A text chunk whose CRC is wrong costs only that chunk.
    ASSERT_TRUE(load(withChunkAfterHeader(good, "tEXt", {'a', 0, 'b'}, true))) << fx.host.lastText();
    EXPECT_EQ(image.Width(), 64);
    // A picture the memory cannot hold is refused before its block is taken.
    setAvailableMemoryForTests(4096);
    // As true colour, 64 x 64 pixels need at least 12,288 bytes, three times what is said to be
    // available.
    for (const Bytes& file : {good, lossless}) {
        EXPECT_FALSE(load(file));
        EXPECT_EQ(fx.host.lastText(), "Not enough memory !");
    }
}

TEST_F(PngWebPTest, QuantizingOnReadAppliesToTrueColorPictures) {
    PngSpec spec;
    spec.width = 16, spec.height = 16;
    // Red differs in all 256 pixels, so the picture has 256 colours and reaches 16 only by being
    // quantized.
    for (int i = 0; i < 16 * 16; ++i)
        spec.rows.insert(spec.rows.end(), {std::uint8_t(i), std::uint8_t(i * 3), std::uint8_t(255 - i)});
    program.settings.setNeedQuantizeRead(1);
    program.settings.setNColorsCreatePal(16);
    ASSERT_TRUE(load(png(spec)));
    EXPECT_EQ(image.NumColors(), 16);
    Bytes rgba;
    for (std::size_t i = 0; i < spec.rows.size(); i += 3)
        rgba.insert(rgba.end(), {spec.rows[i], spec.rows[i + 1], spec.rows[i + 2], 255});
    ASSERT_TRUE(load(webp(WebPKind::Lossless, 16, 16, rgba)));
    EXPECT_EQ(image.NumColors(), 16);
}

// Rows of several compressed pieces and of every filter read back exactly, from one zlib stream.
TEST_F(PngWebPTest, APictureOfSeveralCompressedPiecesReadsBackExactly) {
    const int w = 1000, h = 2400;  // about 7 MB of rows
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0, 0));
    {
        ImageLock lock(image);
        // The seed is fixed, so the picture and the filters chosen for it are the same at each
        // run.
        std::uint32_t seed = 7;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 3; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int noise = int(seed >> 29);
                int v = 0;
                // Bands of 60 rows take the five patterns in turn: row 130 is in band 2, row 310
                // in band 5 and so back at pattern 0. Values above 255 keep their low byte.
                switch (y / 60 % 5) {  // bands that favour one filter each
                case 0: v = int(seed >> 24); break;
                case 1: v = x * 5 + noise; break;
                case 2: v = (x * 37 % 251) + y / 7; break;
                case 3: v = (x + y) * 3 + noise * 9; break;
                default: v = x * y / 97; break;
                }
                image.RowPtr(y)[x] = std::uint8_t(v);
            }
    }
    // The copy is taken before the save because loading the file back replaces the picture in
    // image.
    DIBImage source;
    ASSERT_TRUE(source.CopyFrom(image));
    ASSERT_TRUE(saveAs(Png, "big.png")) << fx.host.lastText();
    // A row is 3,000 bytes plus its filter type, so the data must inflate to 3,001 * 2,400 =
    // 7,202,400 bytes.
    const WrittenPixels written = writtenPixels(readBytes(dir.file("big.png")), std::size_t(w) * 3, h);
    EXPECT_GE(written.idatChunks, 3);
    for (std::uint8_t filter = 0; filter < 5; ++filter)
        EXPECT_NE(std::count(written.filterTypes.begin(), written.filterTypes.end(), filter), 0) << int(filter);
    ASSERT_TRUE(loadFile(program.engine, image, dir.file("big.png")));
    ImageLock a(source), b(image);
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(std::memcmp(source.RowPtr(y), image.RowPtr(y), std::size_t(w) * 3), 0) << "row " << y;
}

TEST_F(PngWebPTest, ACancelledSaveLeavesThePreviousFile) {
    ASSERT_TRUE(image.Create(50, 400, true, nullptr, 0, 0));
    for (int format : {Png, WebP}) {
        writeBytes(dir.file("keep"), {'o', 'l', 'd'});
        // The count restarts for each format, so that the third pump of this save is the one that
        // cancels it.
        fx.host.pumps = 0;
        fx.host.cancelAtPump(3);
        EXPECT_FALSE(saveAs(format, "keep")) << format;
        EXPECT_EQ(readBytes(dir.file("keep")), (Bytes{'o', 'l', 'd'})) << format;
        fx.host.cancelAtPump(0);
    }
    // Cancelled once the first pieces of its pixels are in the file: still nothing beside it.
    ASSERT_TRUE(image.Create(1000, 2000, true, nullptr, 0, 0));
    // The save has to be well under way here, unlike the early cancels above, so it is stopped at
    // pump 1500 of a far larger picture.
    fx.host.pumps = 0;
    fx.host.cancelAtPump(1500);
    EXPECT_FALSE(saveAs(Png, "keep"));
    fx.host.cancelAtPump(0);
    EXPECT_EQ(readBytes(dir.file("keep")), (Bytes{'o', 'l', 'd'}));
    // One entry in the directory means that keep is alone and no partly written file was left
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(PngWebPTest, WebPRefusesToWriteMoreThan16383ASide) {
    // One pixel over the limit in width, with a single row to keep the picture small.
    ASSERT_TRUE(image.Create(16384, 1, true, nullptr, 0, 0));
    EXPECT_FALSE(saveAs(WebP, "wide.webp"));
    EXPECT_EQ(fx.host.lastText(), "Image too large for a WebP file (16383 pixels a side at most)");
    EXPECT_FALSE(std::filesystem::exists(dir.file("wide.webp")));
}

TEST_F(PngWebPTest, AFullDiskIsAWriteError) {
    ASSERT_TRUE(image.Create(300, 300, true, nullptr, 0, 0));
    // The writers are called directly, without saveFile, so the job is set up by hand: its output
    // is the opened device and its state is Saving.
    for (auto write : {pngCodec.write, webpCodec.write}) {
        // On Linux /dev/full opens normally and fails writes with ENOSPC, so the error arises in
        // the writing and not in the opening.
        const int fd = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(fd, 0);
        FileJob job("/dev/full");
        ASSERT_TRUE(job.out.adoptForWriting(fd));
        job.state = IoState::Saving;
        EXPECT_FALSE(write(program.engine, job, image));
        EXPECT_EQ(fx.host.lastText(), "Error writing:\n\n/dev/full: No space left on device");
        // A failed write must also release its lock on the picture, or the image would stay locked
        // for whoever uses it next.
        EXPECT_FALSE(image.IsLocked());
    }
}

}  // namespace
