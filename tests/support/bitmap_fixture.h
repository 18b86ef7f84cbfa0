#pragma once
// Bitmap bytes for the tests: Windows files with a header of any size, OS/2 files with the
// 12-byte core header, packed bitmaps as the clipboard holds them; any depth, colour table,
// compression and masks, and files broken on purpose, each break a field of its own.
// It needs nothing but the standard library, so engine tests, desktop tests and fuzz targets
// can all use it.
//
//   BitmapFixture{.width = 2, .height = 1, .bits = 8, .colors = {0x112233, 0x445566},
//                 .rows = {1, 0, 0, 0}, .colorsUsed = 2}.file()

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// The compression word of a Windows header.
enum BitmapCompressionCode : std::uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitFields = 3,
    kBiJpeg = 4,
    kBiAlphaBitFields = 6,
    kOs2Huffman = 3,  // the same word in an OS/2 2.x header
};

struct BitmapFixture {
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: the first stored row is the top one
    std::uint16_t bits = 24;
    std::vector<std::uint32_t> colors = {};  // the table, 0x00RRGGBB, four bytes each (three in OS/2 files)
    std::vector<std::uint8_t> rows = {};     // the pixel data as stored; packRows lays it out
    std::uint32_t colorsUsed = 0;
    std::uint32_t compression = kBiRgb;
    // Red, green, blue (and alpha) bit fields: inside a header of 52 bytes or more, else
    // between the header and the colour table.
    std::vector<std::uint32_t> masks = {};
    std::uint32_t headerSize = 40;  // 12: the OS/2 core header, 16-bit sides
    std::uint32_t gap = 0;          // bytes of 0xEE between the colour table and the rows

    // Broken on purpose: a header size word other than the header's, and files cut short.
    std::optional<std::uint32_t> headerSizeSays = {};
    std::size_t shortBy = 0;                // bytes cut off the end
    std::optional<std::size_t> cutAt = {};  // only this many bytes are kept

    // The file: the 14-byte file header, then the packed bitmap.
    std::vector<std::uint8_t> file() const {
        std::vector<std::uint8_t> out = {'B', 'M'};
        const std::uint32_t offset = 14 + headerAndTableBytes() + gap;
        put32(out, offset + std::uint32_t(rows.size()));
        put32(out, 0);
        put32(out, offset);
        appendBitmap(out);
        return cut(out);
    }

    // As the clipboard holds it: no file header.
    std::vector<std::uint8_t> packed() const {
        std::vector<std::uint8_t> out;
        appendBitmap(out);
        return cut(out);
    }

    void writeTo(const std::string& path) const {
        const std::vector<std::uint8_t> bytes = file();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    static constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots an inch

    bool os2() const { return headerSize == 12; }
    bool masksInHeader() const { return headerSize >= 52; }
    std::uint32_t headerAndTableBytes() const {
        const std::uint32_t maskBytes = masksInHeader() ? 0 : 4 * std::uint32_t(masks.size());
        return headerSize + maskBytes + (os2() ? 3 : 4) * std::uint32_t(colors.size());
    }

    void appendBitmap(std::vector<std::uint8_t>& out) const {
        const std::size_t start = out.size();
        put32(out, headerSizeSays.value_or(headerSize));
        if (os2()) {
            put16(out, std::uint32_t(width));
            put16(out, std::uint32_t(height));
            put16(out, 1);
            put16(out, bits);
        } else {
            put32(out, std::uint32_t(width));
            put32(out, std::uint32_t(height));
            put16(out, 1);
            put16(out, bits);
            put32(out, compression);
            put32(out, std::uint32_t(rows.size()));
            put32(out, kPixelsPerMetre);
            put32(out, kPixelsPerMetre);
            put32(out, colorsUsed);
            put32(out, 0);
        }
        if (masksInHeader())
            for (std::size_t i = 0; i < masks.size() && 40 + 4 * (i + 1) <= headerSize; ++i)
                put32(out, masks[i]);
        out.resize(start + headerSize, 0);
        if (!masksInHeader())
            for (std::uint32_t m : masks)
                put32(out, m);
        for (std::uint32_t c : colors) {
            if (os2())
                out.insert(out.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
            else
                put32(out, c);
        }
        out.resize(out.size() + gap, 0xEE);
        out.insert(out.end(), rows.begin(), rows.end());
    }

    std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes) const {
        bytes.resize(bytes.size() - std::min(shortBy, bytes.size()));
        if (cutAt && *cutAt < bytes.size())
            bytes.resize(*cutAt);
        return bytes;
    }

    static void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
        out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    }
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    }
};

// Rows as a file stores them, each padded to four bytes, from pixels given row after row in
// the file's order: one index a pixel for 1, 4 and 8 bits, the pixel's own bytes for more.
inline std::vector<std::uint8_t> packRows(int width, int bits, const std::vector<std::uint8_t>& pixels) {
    const std::size_t stride = std::size_t((width * bits + 31) / 32 * 4);
    const std::size_t perRow = bits >= 8 ? std::size_t(width) * (bits / 8) : std::size_t(width);
    std::vector<std::uint8_t> rows;
    for (std::size_t at = 0; perRow && at + perRow <= pixels.size(); at += perRow) {
        std::vector<std::uint8_t> row(stride, 0);
        for (std::size_t i = 0; i < perRow; ++i) {
            if (bits >= 8) {
                row[i] = pixels[at + i];
            } else {
                const std::size_t perByte = std::size_t(8 / bits);
                row[i / perByte] |= std::uint8_t(pixels[at + i] << (8 - bits * int(i % perByte + 1)));
            }
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

// 24-bit rows of rgbAt(x, y), 0xRRGGBB, y counting the stored rows from the first.
template <class ColorAt>
std::vector<std::uint8_t> trueColorRows(int width, int height, ColorAt rgbAt) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgbAt(x, y);
            pixels.insert(pixels.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
        }
    return packRows(width, 24, pixels);
}
