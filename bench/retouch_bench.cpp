// The retouch operations on a 4000 x 3000 true-colour image, in milliseconds per megapixel
// (the ms/MP counter), beside a plain 256-entry table pass over the same bytes.
#include <benchmark/benchmark.h>

#include <random>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "retouch/color_adjust.h"
#include "retouch/filter.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

void makeImage(DIBImage& image, int w = kWidth, int h = kHeight) {
    if (!image.Create(w, h, true, nullptr, 0, 0))
        std::abort();
    {
        ImageLock lock(image);
        std::mt19937 random(1);
        // Smooth content with some noise, as photographs have.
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

void perMegapixel(benchmark::State& state, double megapixels = kMegapixels) {
    // Iteration-invariant rate, inverted: seconds per megapixel; scaled to milliseconds.
    state.counters["ms/MP"] =
        benchmark::Counter(megapixels / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlainTablePass(benchmark::State& state) {
    DIBImage image;
    makeImage(image);
    Block copy = image.Duplicate();
    ImageLock lock(image);
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(255 - i);
    const std::uint64_t offset = image.BitsPtr() - image.BlockPtr();
    const std::uint8_t* in = copy.data() + offset;
    std::uint8_t* out = image.BitsPtr();
    const std::uint64_t n = image.ImageBytes();
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < n; ++i)
            out[i] = table[in[i]];
        benchmark::ClobberMemory();
    }
    perMegapixel(state);
}
BENCHMARK(PlainTablePass)->Unit(benchmark::kMillisecond);

template <class F>
void inSession(benchmark::State& state, F apply) {
    DIBImage image;
    makeImage(image);
    AdjustSession session;
    if (!session.begin(image))
        std::abort();
    for (auto _ : state) {
        apply(session);
        benchmark::ClobberMemory();
    }
    session.finish(true);
    perMegapixel(state);
}

void ApplyChannelTablesGamma(benchmark::State& state) {
    ChannelTables tables;
    BuildGammaTable(tables.red, 1.5);
    BuildGammaTable(tables.green, 0.8);
    BuildGammaTable(tables.blue, 2.2);
    inSession(state, [&](AdjustSession& s) { ApplyChannelTables(s, tables); });
}
BENCHMARK(ApplyChannelTablesGamma)->Unit(benchmark::kMillisecond);

void HsvAdjust(benchmark::State& state) {
    inSession(state, [](AdjustSession& s) { ApplyHsvAdjust(s, 30, 10, -10); });
}
BENCHMARK(HsvAdjust)->Unit(benchmark::kMillisecond);

void YCbCrAdjust(benchmark::State& state) {
    const YCbCrTables ycbcr;
    inSession(state, [&](AdjustSession& s) { ApplyYCbCrAdjust(s, ycbcr, 10, -5, 5); });
}
BENCHMARK(YCbCrAdjust)->Unit(benchmark::kMillisecond);

FilterSpec kernel(std::initializer_list<int> weights, int divisor) {
    FilterSpec f;
    std::size_t i = 0;
    for (int w : weights)
        f.kernel[i++] = std::int16_t(w);
    f.divisor = std::int16_t(divisor);
    return f;
}

void FilterSmooth(benchmark::State& state) {
    const FilterSpec smooth = kernel({0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 5, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 13);
    inSession(state, [&](AdjustSession& s) { ApplyFilter(smooth, s); });
}
BENCHMARK(FilterSmooth)->Unit(benchmark::kMillisecond);

void FilterSmoothPlus(benchmark::State& state) {
    const FilterSpec smoothPlus =
        kernel({1, 1, 1, 1, 1, 1, 5, 5, 5, 1, 1, 5, 44, 5, 1, 1, 5, 5, 5, 1, 1, 1, 1, 1, 1}, 100);
    inSession(state, [&](AdjustSession& s) { ApplyFilter(smoothPlus, s); });
}
BENCHMARK(FilterSmoothPlus)->Unit(benchmark::kMillisecond);

void RotateClockwise(benchmark::State& state) {
    DIBImage image;
    makeImage(image);
    for (auto _ : state)
        if (!image.Rotate(true))
            state.SkipWithError("no memory");
    perMegapixel(state);
}
BENCHMARK(RotateClockwise)->Unit(benchmark::kMillisecond);

void FlipVertical(benchmark::State& state) {
    DIBImage image;
    makeImage(image);
    for (auto _ : state)
        image.FlipVertical();
    perMegapixel(state);
}
BENCHMARK(FlipVertical)->Unit(benchmark::kMillisecond);

// Resizing measured per megapixel of the source; each run starts from the original size.
void ResizeTo(benchmark::State& state, double scale) {
    DIBImage original, image;
    makeImage(original);
    for (auto _ : state) {
        state.PauseTiming();
        image.CopyFrom(original);
        image.SetUndoEnabled(false);
        state.ResumeTiming();
        if (!image.Resize(int(kWidth * scale), int(kHeight * scale)))
            state.SkipWithError("no memory");
    }
    perMegapixel(state);
}
void ResizeHalf(benchmark::State& state) { ResizeTo(state, 0.5); }
void Resize150(benchmark::State& state) { ResizeTo(state, 1.5); }
BENCHMARK(ResizeHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(Resize150)->Unit(benchmark::kMillisecond);

}  // namespace
