#pragma once
// Animated GIF bytes for the tests: a screen, a global table and frames, each with its own
// rectangle, disposal, delay, transparent index, local table and interlacing, and the loop
// block when asked for. The image data is coded without compression (a clear code before
// the table would widen the codes), so any frame can be written exactly as meant.
// It needs nothing but the standard library.
//
//   GifFixture gif{.width = 4, .height = 4, .colors = {0xFF0000, 0x0000FF}};
//   gif.frames.push_back({.width = 4, .height = 4, .pixels = std::vector<std::uint8_t>(16, 1)});
//   writeBytes(path, gif.file());

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct GifFixtureFrame {
    int left = 0, top = 0, width = 1, height = 1;
    int disposal = 0;            // 0 none, 1 leave, 2 background, 3 previous
    int delay = 0;               // hundredths of a second
    int transparent = -1;        // an index, or -1
    bool control = true;         // with a graphic control block
    bool interlaced = false;     // pixels are given top row first all the same
    std::vector<std::uint32_t> localColors = {};  // 0xRRGGBB; empty: the global table
    std::vector<std::uint8_t> pixels = {};        // width x height indices, top row first; fewer: the data ends there
    int codeSize = 0;  // the data's least code size; 0: the table's
    // Codes written in place of the pixels, as they are (with codeSize, values past any table).
    std::vector<int> literals = {};
};

struct GifFixture {
    int width = 1, height = 1;
    std::vector<std::uint32_t> colors = {0x000000, 0xFFFFFF};  // the global table, 0xRRGGBB
    std::optional<int> repeats = {};  // the loop block's count (0: for ever); none: no block
    std::vector<GifFixtureFrame> frames = {};

    std::vector<std::uint8_t> file() const {
        std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
        le16(out, width);
        le16(out, height);
        const int globalBits = tableBits(colors);
        out.push_back(std::uint8_t(colors.empty() ? 0 : 0x80 | (globalBits - 1) << 4 | (globalBits - 1)));
        out.push_back(0);
        out.push_back(0);
        table(out, colors, globalBits);
        if (repeats) {
            const char* name = "NETSCAPE2.0";
            out.insert(out.end(), {0x21, 0xFF, 11});
            out.insert(out.end(), name, name + 11);
            out.insert(out.end(), {3, 1});
            le16(out, *repeats);
            out.push_back(0);
        }
        for (const GifFixtureFrame& f : frames) {
            if (f.control) {
                out.insert(out.end(), {0x21, 0xF9, 4});
                out.push_back(std::uint8_t(f.disposal << 2 | (f.transparent >= 0 ? 1 : 0)));
                le16(out, f.delay);
                out.push_back(std::uint8_t(f.transparent >= 0 ? f.transparent : 0));
                out.push_back(0);
            }
            out.push_back(',');
            le16(out, f.left);
            le16(out, f.top);
            le16(out, f.width);
            le16(out, f.height);
            const int localBits = tableBits(f.localColors);
            out.push_back(std::uint8_t((f.localColors.empty() ? 0 : 0x80 | (localBits - 1)) | (f.interlaced ? 0x40 : 0)));
            table(out, f.localColors, localBits);
            const int bits = f.localColors.empty() ? globalBits : localBits;
            imageData(out, f, f.codeSize ? f.codeSize : bits < 2 ? 2 : bits);
        }
        out.push_back(';');
        return out;
    }

private:
    static void le16(std::vector<std::uint8_t>& out, int v) {
        out.push_back(std::uint8_t(v & 0xFF));
        out.push_back(std::uint8_t(v >> 8 & 0xFF));
    }
    static int tableBits(const std::vector<std::uint32_t>& table) {
        int bits = 1;
        while ((1u << bits) < table.size())
            ++bits;
        return bits;
    }
    static void table(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& colors, int bits) {
        if (colors.empty())
            return;
        for (int i = 0; i < (1 << bits); ++i) {
            const std::uint32_t c = i < int(colors.size()) ? colors[std::size_t(i)] : 0;
            out.insert(out.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    }
    static int storedRow(int i, int h) {
        // The row of the picture that stored row i holds, in the four passes.
        int at = 0;
        for (int start : {0, 4, 2, 1}) {
            const int step = start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2;
            for (int y = start; y < h; y += step)
                if (at++ == i)
                    return y;
        }
        return i;
    }
    static void imageData(std::vector<std::uint8_t>& out, const GifFixtureFrame& f, int minCodeSize) {
        out.push_back(std::uint8_t(minCodeSize));
        const int clear = 1 << minCodeSize, codeBits = minCodeSize + 1, run = clear - 2;
        std::vector<std::uint8_t> data;
        std::uint32_t acc = 0;
        int count = 0;
        auto put = [&](int code) {
            acc |= std::uint32_t(code) << count;
            count += codeBits;
            while (count >= 8) {
                data.push_back(std::uint8_t(acc));
                acc >>= 8;
                count -= 8;
            }
        };
        int sinceClear = run;
        for (int code : f.literals) {
            if (sinceClear == run) {
                put(clear);
                sinceClear = 0;
            }
            put(code);
            ++sinceClear;
        }
        const std::size_t given = std::min(f.pixels.size(), std::size_t(f.width) * std::size_t(f.height));
        std::size_t written = 0;
        for (int i = 0; i < f.height && written < given; ++i) {
            const int y = f.interlaced ? storedRow(i, f.height) : i;
            for (int x = 0; x < f.width && written++ < given; ++x) {
                if (sinceClear == run) {
                    put(clear);
                    sinceClear = 0;
                }
                put(f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)]);
                ++sinceClear;
            }
        }
        put(clear + 1);
        if (count > 0)
            data.push_back(std::uint8_t(acc));
        for (std::size_t i = 0; i < data.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - i);
            out.push_back(std::uint8_t(n));
            out.insert(out.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + n));
        }
        out.push_back(0);
    }
};
