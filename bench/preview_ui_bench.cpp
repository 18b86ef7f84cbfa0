// The slider previews of the adjustment dialogs on a 4000 x 3000 true-colour image (gamma,
// colour balance, HSV), each beside the engine's own pass and a plain table pass over the same
// bytes, in milliseconds per megapixel. The dialogs run on the offscreen platform; the preview
// is what Exec or a slider release does, without the repaint of the window.
#include <QApplication>

#include "bench/bench_support.h"
#include "retouch/ui/adjust_dialog.h"
#include "retouch/ui/scroll_slider.h"
#include "retouch/ui/control_rows.h"
#include "services/settings.h"
#include "ui_bench_support.h"

namespace {

struct Fixture {
    DIBImage image;
    AdjustSession session;
    ChannelTables tables;
    YCbCrTables ycbcr;
    Settings settings{DisplayClass::TrueColour};
    Fixture() {
        makePhotoLike(image);
        if (!session.begin(image))
            std::abort();
    }
};

void PlainTablePass(benchmark::State& state) {
    Fixture f;
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(255 - i);
    for (auto _ : state) {
        for (int y = 0; y < f.session.height(); ++y) {
            const std::uint8_t* in = f.session.sourceRow(y);
            std::uint8_t* out = f.session.destinationRow(y);
            for (int i = 0; i < 3 * f.session.width(); ++i)
                out[i] = table[in[i]];
        }
        benchmark::ClobberMemory();
    }
    perMegapixel(state);
}
BENCHMARK(PlainTablePass)->Unit(benchmark::kMillisecond);

void engine(benchmark::State& state, AdjustMode mode) {
    Fixture f;
    for (auto _ : state) {
        switch (mode) {
        case AdjustMode::Gamma: ApplyGamma(f.session, f.tables, 40, 10, -20, false); break;
        case AdjustMode::ColorBalance: ApplyColorBalance(f.session, 30, -20, 10); break;
        default: ApplyHsvAdjust(f.session, 20, -30, 15); break;
        }
        benchmark::ClobberMemory();
    }
    perMegapixel(state);
}

void dialog(benchmark::State& state, AdjustMode mode) {
    Fixture f;
    f.settings.setLockRGBGamma(0);
    AdjustDialog d(nullptr, mode, f.session, f.tables, f.ycbcr, f.settings, nullptr);
    const int values[3][3] = {{40, 10, -20}, {30, -20, 10}, {20, -30, 15}};
    const int row = mode == AdjustMode::Gamma ? 0 : mode == AdjustMode::ColorBalance ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        control<SliderBar>(d, 101 + i)->findChild<ScrollSlider*>()->SliderSetPos(values[row][i]);
    for (auto _ : state) {
        d.preview();
        benchmark::ClobberMemory();
    }
    perMegapixel(state);
}

BENCHMARK_CAPTURE(engine, Gamma, AdjustMode::Gamma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dialog, Gamma, AdjustMode::Gamma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engine, Balance, AdjustMode::ColorBalance)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dialog, Balance, AdjustMode::ColorBalance)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engine, Hsv, AdjustMode::Hsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dialog, Hsv, AdjustMode::Hsv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
