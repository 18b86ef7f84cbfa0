// The retouch operations on a 4000 x 3000 true-colour image, in milliseconds per megapixel
// (the ms/MP counter), beside a plain 256-entry table pass over the same bytes.
#include "bench/bench_support.h"

#include <random>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "retouch/color_adjust.h"
#include "retouch/filter.h"

namespace {

constexpr int kWidth = kBenchWidth, kHeight = kBenchHeight;
constexpr double kMegapixels = kBenchMegapixels;



void PlainTablePass(benchmark::State& state) {
    DIBImage image;
    makePhotoLike(image);
    // The pass reads from this copy and writes to the image, so each round has the same input
    // instead of inverting its own last result.
    Block copy = image.Duplicate();
    ImageLock lock(image);
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(255 - i);
    // The copy has the layout of the image's block, so the pixels start at the same distance from
    // its beginning.
    const std::uint64_t offset = image.BitsPtr() - image.BlockPtr();
    const std::uint8_t* in = copy.data() + offset;
    std::uint8_t* out = image.BitsPtr();
    const std::uint64_t n = image.ImageBytes();
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < n; ++i)
            out[i] = table[in[i]];
        // Makes the compiler treat the written bytes as used; otherwise it could drop passes whose
        // results are overwritten.
        benchmark::ClobberMemory();
    }
    perMegapixel(state);
}
BENCHMARK(PlainTablePass)->Unit(benchmark::kMillisecond);

// Runs apply again and again within one session. Beginning and finishing the session stand outside
// the loop, so the time covers only the operation itself. Without a session there is nothing to
// measure, hence the abort.
template <class F>
void inSession(benchmark::State& state, F apply) {
    DIBImage image;
    makePhotoLike(image);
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
    // The tables are built once before the loop, so only their application to the pixels is timed.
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

// Fills the kernel from its first element in the order given, so the weights are listed row after
// row. Weights and divisor are narrowed to 16 bits and must fit.
FilterSpec kernel(std::initializer_list<int> weights, int divisor) {
    FilterSpec f;
    std::size_t i = 0;
    for (int w : weights)
        f.kernel[i++] = std::int16_t(w);
    f.divisor = std::int16_t(divisor);
    return f;
}

void FilterSmooth(benchmark::State& state) {
    // The divisor is the sum of the weights, 8 * 1 + 5 = 13, so a weighted mean leaves flat areas
    // unchanged: 100 everywhere gives 1300 / 13 = 100.
    const FilterSpec smooth = kernel({0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 5, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 13);
    inSession(state, [&](AdjustSession& s) { ApplyFilter(smooth, s); });
}
BENCHMARK(FilterSmooth)->Unit(benchmark::kMillisecond);

void FilterSmoothPlus(benchmark::State& state) {
    // Here too the divisor equals the sum: 16 outer ones, 8 fives and the centre make 16 + 40 + 44
    // = 100.
    const FilterSpec smoothPlus =
        kernel({1, 1, 1, 1, 1, 1, 5, 5, 5, 1, 1, 5, 44, 5, 1, 1, 5, 5, 5, 1, 1, 1, 1, 1, 1}, 100);
    inSession(state, [&](AdjustSession& s) { ApplyFilter(smoothPlus, s); });
}
BENCHMARK(FilterSmoothPlus)->Unit(benchmark::kMillisecond);

// Each turn starts from the result of the one before, so the image alternates between 4000 x 3000
// and 3000 x 4000. The pixel count stays the same, which keeps the rate per megapixel valid.
void RotateClockwise(benchmark::State& state) {
    DIBImage image;
    makePhotoLike(image);
    for (auto _ : state)
        if (!image.Rotate(true))
            state.SkipWithError("no memory");
    perMegapixel(state);
}
BENCHMARK(RotateClockwise)->Unit(benchmark::kMillisecond);

// Flips the same image back and forth; each round moves the same amount of data, so no fresh copy
// is needed.
void FlipVertical(benchmark::State& state) {
    DIBImage image;
    makePhotoLike(image);
    for (auto _ : state)
        image.FlipVertical();
    perMegapixel(state);
}
BENCHMARK(FlipVertical)->Unit(benchmark::kMillisecond);

// Resizing measured per megapixel of the source; each run starts from the original size.
void ResizeTo(benchmark::State& state, double scale) {
    DIBImage original, image;
    makePhotoLike(original);
    for (auto _ : state) {
        state.PauseTiming();
        // Resize works in place, so without this copy a scale of 0.5 would meet an image already
        // halved in the round before.
        image.CopyFrom(original);
        image.SetUndoEnabled(false);
        state.ResumeTiming();
        if (!image.Resize(int(kWidth * scale), int(kHeight * scale)))
            state.SkipWithError("no memory");
    }
    perMegapixel(state);
}
// Half size produces 2000 x 1500, a quarter of the source's pixels, and 150% produces 6000 x 4500,
// 2.25 times as many, so the two rates differ by output size too.
void ResizeHalf(benchmark::State& state) { ResizeTo(state, 0.5); }
void Resize150(benchmark::State& state) { ResizeTo(state, 1.5); }
BENCHMARK(ResizeHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(Resize150)->Unit(benchmark::kMillisecond);

}  // namespace
