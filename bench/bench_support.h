#pragma once
// What the benchmarks share: the 4000 x 3000 test picture and the ms/MP counter.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "core/dibimage.h"
#include "core/image_lock.h"

inline constexpr int kBenchWidth = 4000, kBenchHeight = 3000;
inline constexpr double kBenchMegapixels = kBenchWidth * double(kBenchHeight) / 1e6;

// Smooth content with some noise, as photographs have; no undo copy is kept.
inline void makePhotoLike(DIBImage& image, int w = kBenchWidth, int h = kBenchHeight) {
    if (!image.Create(w, h, true, nullptr, 0, 0))
        std::abort();
    {
        ImageLock lock(image);
        std::mt19937 random(1);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = image.RowPtr(y);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = std::uint8_t((x / 16 + (random() & 7)) & 255);
                row[3 * x + 1] = std::uint8_t((y / 12 + (random() & 7)) & 255);
                row[3 * x + 2] = std::uint8_t(((x + y) / 28) & 255);
            }
        }
    }
    image.SetUndoEnabled(false);
}

// Milliseconds per megapixel: an iteration-invariant rate, inverted.
inline void perMegapixel(benchmark::State& state, double megapixels = kBenchMegapixels) {
    state.counters["ms/MP"] = benchmark::Counter(
        megapixels / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
