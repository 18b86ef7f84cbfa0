// Paste and the canvas changes on a 4000 x 3000 image, in milliseconds per megapixel (ms/MP).
// The same-layout copy is the floor; the palette modes show what the colour mapper adds.
#include "bench/bench_support.h"

#include <cstdlib>
#include <random>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "services/settings.h"

namespace {

constexpr int kWidth = kBenchWidth, kHeight = kBenchHeight;
constexpr double kMegapixels = kBenchMegapixels;



// A palette image of 256 colours of its own (a shifted uniform palette per seed).
void makePalette(DIBImage& image, int seed) {
    RGBQuad colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = {std::uint8_t((i * 37 + seed) & 255), std::uint8_t((i * 11 + 3 * seed) & 255),
                     std::uint8_t((i * 5 + 7 * seed) & 255), 0};
    if (!image.Create(kWidth, kHeight, false, colors, 256, 0))
        std::abort();
    {
        ImageLock lock(image);
        std::mt19937 random{std::uint32_t(seed)};
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = image.RowPtr(y);
            for (int x = 0; x < kWidth; ++x)
                row[x] = std::uint8_t((x / 16 + y / 12 + (random() & 3)) & 255);
        }
    }
    image.SetUndoEnabled(false);
}

void PasteSameLayout(benchmark::State& state) {
    DIBImage source, target;
    makePhotoLike(source);
    makePhotoLike(target);
    ColorMapper mapper;
    for (auto _ : state)
        target.Paste(0, 0, source, {0, 0, kWidth - 1, kHeight - 1}, mapper);
    perMegapixel(state);
}
BENCHMARK(PasteSameLayout)->Unit(benchmark::kMillisecond);

// CombineMode with and without dithering, palette into palette of other colours. 500 and 502
// change the whole destination's colours, so each run starts from a fresh copy (excluded).
void PastePalette(benchmark::State& state) {
    Settings settings;
    settings.setCombineMode(int(state.range(0)));
    settings.setUseDithering(int(state.range(1)));
    DIBImage source, original, target;
    makePalette(source, 1);
    makePalette(original, 2);
    ColorMapper mapper;
    for (auto _ : state) {
        state.PauseTiming();
        target.CopyFrom(original);
        state.ResumeTiming();
        target.Paste(0, 0, source, {0, 0, kWidth - 1, kHeight - 1}, mapper, settings.pasteOptions());
    }
    perMegapixel(state);
}
BENCHMARK(PastePalette)->ArgsProduct({{500, 501, 502}, {0, 1}})->Unit(benchmark::kMillisecond);

void PasteTrueColorIntoPalette(benchmark::State& state) {
    Settings settings;
    settings.setCombineMode(501);
    settings.setUseDithering(int(state.range(0)));
    DIBImage source, target;
    makePhotoLike(source);
    makePalette(target, 2);
    ColorMapper mapper;
    for (auto _ : state)
        target.Paste(0, 0, source, {0, 0, kWidth - 1, kHeight - 1}, mapper, settings.pasteOptions());
    perMegapixel(state);
}
BENCHMARK(PasteTrueColorIntoPalette)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RedimensionLarger(benchmark::State& state) {
    DIBImage original, image;
    makePhotoLike(original);
    for (auto _ : state) {
        state.PauseTiming();
        image.CopyFrom(original);
        image.SetUndoEnabled(false);
        state.ResumeTiming();
        image.Redimension(kWidth + 100, kHeight + 100);
    }
    perMegapixel(state);
}
BENCHMARK(RedimensionLarger)->Unit(benchmark::kMillisecond);

}  // namespace
