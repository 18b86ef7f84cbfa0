/*
 * Computes reference results the slow, direct way: a linear nearest-colour search, an
 * error-diffusing dither, and a median-cut palette built from a cell histogram. The dither sends
 * its error-corrected pixels through the search, then spreads the difference between the corrected
 * pixel and the chosen map entry. The palette builder starts from one box over the histogram,
 * splits it until enough boxes exist, and turns each box into its mean colour. Two further helpers
 * make a repeatable noisy picture and pack one of its rows into bytes. Nothing is shared between
 * calls, so the functions can be used in any order.
 */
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

// Bridges the two colour layouts: index 0, 1, 2 means red, green, blue as in Rgb, whatever the
// field order of RGBQuad.
inline int channelOf(const RGBQuad& c, int k) { return k == 0 ? c.red : k == 1 ? c.green : c.blue; }

// Every colour maps as the centre of its 8 x 8 x 8 cell; the lowest index wins ties.
inline int nearestForCell(const RGBQuad* map, int count, int red, int green, int blue) {
    // Clearing the low three bits finds the cell's start and adding 4 its centre: 203 becomes 200,
    // then 204. All values from 200 to 207 therefore give the same answer.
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
    // An empty map also yields 0, so a caller that indexes the map with the result needs count to
    // be at least 1.
    return best;
}

// Passes small errors whole, halves the part beyond 16 and levels off at 32, alike for both signs:
// 20 gives 18, 47 gives 31, 48 gives 32, and -30 gives -23. There is no jump where the branches
// meet.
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
    // The extra row takes the shares of the last image row, so the write to y + 1 needs no test;
    // it is never read.
    std::vector<Rgb> incoming(std::size_t(width) * (height + 1), Rgb{0, 0, 0});
    for (int y = 0; y < height; ++y) {
        const bool leftToRight = y % 2 == 0;
        const int step = leftToRight ? 1 : -1;
        // Starting each row from zero drops the 7/16 share of the previous row's last pixel.
        Rgb carried{0, 0, 0};
        for (int k = 0; k < width; ++k) {
            const int x = leftToRight ? k : width - 1 - k;
            const Rgb& source = pixels[std::size_t(y) * width + x];
            Rgb value;
            for (int c = 0; c < 3; ++c) {
                // Both terms are in sixteenths; adding 8 before the shift rounds to nearest. A
                // carried 70 gives 78 >> 4 = 4, and -70 gives -62 >> 4 = -4.
                int e = (carried[c] + incoming[std::size_t(y) * width + x][c] + 8) >> 4;
                if (count > 16)
                    e = limitError(e);
                // The error below is measured from this clamped value, so whatever the clamp cuts
                // off is not passed on to neighbours.
                value[c] = std::clamp(source[c] + e, 0, 255);
            }
            const int index = nearestForCell(map, count, value[0], value[1], value[2]);
            out[std::size_t(y) * width + x] = std::uint8_t(index);
            for (int c = 0; c < 3; ++c) {
                // Measured against the real map colour, not the cell centre that the search
                // compared.
                const int e = value[c] - channelOf(map[index], c);
                carried[c] = 7 * e;
                // The offsets follow the direction of travel: 3 goes behind, 5 straight below, 1
                // ahead. With the 7 carried along the row they make up 16 sixteenths.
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
    // The engine's sequence is fixed by the standard but the distribution's is not, so a seed
    // repeats its picture with one standard library and may differ with another.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<Rgb> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = 128 + int(100 * std::sin(x * 0.05) * std::cos(y * 0.03));
            const int g = (x * 255) / std::max(width - 1, 1);
            const int b = (y * 255) / std::max(height - 1, 1);
            // A braced list is evaluated left to right, so the noise is drawn in a fixed red,
            // green, blue order.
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

// Median cut over a plain histogram of counts per 8 x 8 x 8 cell, [red][green][blue], framed
// by the fixed colours as the quantizer frames it. Returns the colour map it installs.
using Histogram = std::vector<int>;  // 32 * 32 * 32 counts, index (r << 10) | (g << 5) | b

// Counts must hold all 32768 cells. The result has n entries, except that n of 2 or less gives
// black and white; windowsColors is read only from n = 16 up and must then hold 16 entries.
inline std::vector<RGBQuad> medianCutColors(const Histogram& counts, int n, const RGBQuad* windowsColors) {
    // Bounds are inclusive, and used counts occupied cells, not pixels.
    struct Box { int lo[3], hi[3]; long used; };
    auto at = [&](int r, int g, int b) { return counts[std::size_t((r << 10) | (g << 5) | b)]; };
    auto cellsIn = [&](const Box& box, auto visit) {
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b)
                    visit(r, g, b);
    };
    // Takes the box by value, so flattening it to one plane leaves the caller's bounds alone.
    auto planeEmpty = [&](Box plane, int c, int v) {
        plane.lo[c] = plane.hi[c] = v;
        bool empty = true;
        cellsIn(plane, [&](int r, int g, int b) { empty = empty && at(r, g, b) == 0; });
        return empty;
    };
    auto shrink = [&](Box& box) {
        for (int c = 0; c < 3; ++c) {
            // Stopping at lo == hi keeps at least one plane, so a box without pixels ends as a
            // single cell instead of turning inside out.
            while (box.lo[c] < box.hi[c] && planeEmpty(box, c, box.lo[c]))
                ++box.lo[c];
            while (box.lo[c] < box.hi[c] && planeEmpty(box, c, box.hi[c]))
                --box.hi[c];
        }
        box.used = 0;
        cellsIn(box, [&](int r, int g, int b) { box.used += at(r, g, b) != 0; });
    };
    auto cut = [&](int wanted) {
        std::vector<Box> boxes{Box{{0, 0, 0}, {31, 31, 31}, 0}};
        shrink(boxes[0]);
        while (int(boxes.size()) < wanted) {
            int pick = -1;
            long best = 0;
            for (int i = 0; i < int(boxes.size()); ++i) {
                const Box& box = boxes[i];
                long span2 = 0;
                for (int c = 0; c < 3; ++c)
                    span2 += long(box.hi[c] - box.lo[c]) * (box.hi[c] - box.lo[c]);
                // Until half the wanted boxes exist, the one with most occupied cells is split;
                // after that, the one with the longest squared diagonal. For wanted = 8 the first
                // rule holds at 1 to 4 boxes. A single-cell box scores 0 under both and is never
                // picked.
                const long value = int(boxes.size()) * 2 <= wanted ? (span2 > 0 ? box.used : 0) : span2;
                if (value > best) {
                    best = value;
                    pick = i;
                }
            }
            // Only single cells are left, so fewer means than wanted come back and the unused map
            // entries stay black.
            if (pick < 0)
                break;
            Box low = boxes[pick], high = low;
            int axis = 0;
            for (int c = 1; c < 3; ++c)
                if (low.hi[c] - low.lo[c] > low.hi[axis] - low.lo[axis])
                    axis = c;
            // The longest axis has hi > lo here, so both halves are valid: 0..31 becomes 0..15 and
            // 16..31. Shrinking left occupied cells on both end planes, so neither half is empty.
            const int split = (low.lo[axis] + low.hi[axis]) / 2;
            low.hi[axis] = split;
            high.lo[axis] = split + 1;
            shrink(low);
            shrink(high);
            boxes[pick] = low;
            boxes.push_back(high);
        }
        std::vector<RGBQuad> means;
        for (const Box& box : boxes) {
            long long total = 0, sum[3] = {};
            cellsIn(box, [&](int r, int g, int b) {
                const long long c = at(r, g, b);
                total += c;
                sum[0] += c * (8 * r + 4);
                sum[1] += c * (8 * g + 4);
                sum[2] += c * (8 * b + 4);
            });
            // Adding half the total rounds to nearest: one pixel at 12 and two at 20 sum to 52,
            // and (52 + 1) / 3 = 17. A box without pixels gives 0 and avoids dividing by zero.
            auto mean = [&](int k) { return std::uint8_t(total ? (sum[k] + total / 2) / total : 0); };
            // RGBQuad lists blue first, hence the reversed indices.
            means.push_back(RGBQuad{mean(2), mean(1), mean(0), 0});
        }
        return means;
    };
    const RGBQuad black{0, 0, 0, 0}, white{255, 255, 255, 0};
    if (n <= 2)
        return {black, white};
    std::vector<RGBQuad> map(std::size_t(n), black);
    if (n < 16) {
        // Entry 0 stays black and the last is white: for n = 8 up to six means fill entries 1 to
        // 6.
        const auto means = cut(n - 2);
        std::copy(means.begin(), means.end(), map.begin() + 1);
        map[std::size_t(n - 1)] = white;
        return map;
    }
    if (n > 16) {
        // The means start after the first eight fixed colours; n - 16 of them end just before the
        // last eight.
        const auto means = cut(n - 16);
        std::copy(means.begin(), means.end(), map.begin() + 8);
    }
    std::copy(windowsColors, windowsColors + 8, map.begin());
    std::copy(windowsColors + 8, windowsColors + 16, map.end() - 8);
    return map;
}

}  // namespace oracle
