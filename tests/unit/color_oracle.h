#pragma once
// Slow, plain versions of the colour mapper's work, as oracles for the fast code:
// a nearest-colour search per pixel and Floyd-Steinberg dithering over a whole image.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/palette.h"

namespace oracle {

using Rgb = std::array<int, 3>;  // red, green, blue

inline int channelOf(const RGBQuad& c, int k) { return k == 0 ? c.red : k == 1 ? c.green : c.blue; }

// Every colour maps as the centre of its 8 x 8 x 8 cell; the lowest index wins ties.
inline int nearestForCell(const RGBQuad* map, int count, int red, int green, int blue) {
    const int p[3] = {(red & ~7) + 4, (green & ~7) + 4, (blue & ~7) + 4};
    int best = 0;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < count; ++i) {
        long d = 0;
        for (int k = 0; k < 3; ++k)
            d += long(channelOf(map[i], k) - p[k]) * (channelOf(map[i], k) - p[k]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

inline int limitError(int v) {
    if (v >= 48) return 32;
    if (v <= -48) return -32;
    if (v >= 16) return 16 + (v - 16) / 2;
    if (v <= -16) return -(16 + (-v - 16) / 2);
    return v;
}

// Serpentine Floyd-Steinberg over rows given first to last, the first row left to right.
// Errors are kept in sixteenths per pixel of the next row; those leaving the image are lost.
inline std::vector<std::uint8_t> dither(const std::vector<Rgb>& pixels, int width, int height, const RGBQuad* map,
                                        int count) {
    std::vector<std::uint8_t> out(pixels.size());
    std::vector<Rgb> incoming(std::size_t(width) * (height + 1), Rgb{0, 0, 0});
    for (int y = 0; y < height; ++y) {
        const bool leftToRight = y % 2 == 0;
        const int step = leftToRight ? 1 : -1;
        Rgb carried{0, 0, 0};
        for (int k = 0; k < width; ++k) {
            const int x = leftToRight ? k : width - 1 - k;
            const Rgb& source = pixels[std::size_t(y) * width + x];
            Rgb value;
            for (int c = 0; c < 3; ++c) {
                int e = (carried[c] + incoming[std::size_t(y) * width + x][c] + 8) >> 4;
                if (count > 16)
                    e = limitError(e);
                value[c] = std::clamp(source[c] + e, 0, 255);
            }
            const int index = nearestForCell(map, count, value[0], value[1], value[2]);
            out[std::size_t(y) * width + x] = std::uint8_t(index);
            for (int c = 0; c < 3; ++c) {
                const int e = value[c] - channelOf(map[index], c);
                carried[c] = 7 * e;
                const int shares[3][2] = {{-step, 3}, {0, 5}, {step, 1}};
                for (const auto& share : shares) {
                    const int xx = x + share[0];
                    if (xx >= 0 && xx < width)
                        incoming[std::size_t(y + 1) * width + xx][c] += share[1] * e;
                }
            }
        }
    }
    return out;
}

// A smooth, photo-like picture with some noise: many colours, clustered as photographs are.
inline std::vector<Rgb> photoLike(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<Rgb> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = 128 + int(100 * std::sin(x * 0.05) * std::cos(y * 0.03));
            const int g = (x * 255) / std::max(width - 1, 1);
            const int b = (y * 255) / std::max(height - 1, 1);
            pixels[std::size_t(y) * width + x] = {std::clamp(r + noise(random), 0, 255),
                                                  std::clamp(g + noise(random), 0, 255),
                                                  std::clamp((b + r) / 2 + noise(random), 0, 255)};
        }
    return pixels;
}

// Blue, green, red bytes of one row.
inline std::vector<std::uint8_t> bgrRow(const std::vector<Rgb>& pixels, int width, int y) {
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const Rgb& p = pixels[std::size_t(y) * width + x];
        row[3 * x] = std::uint8_t(p[2]);
        row[3 * x + 1] = std::uint8_t(p[1]);
        row[3 * x + 2] = std::uint8_t(p[0]);
    }
    return row;
}

}  // namespace oracle
