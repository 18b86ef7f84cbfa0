// The slider previews of the adjustment dialogs on a 4000 x 3000 true-colour image (gamma,
// colour balance, HSV), each beside the engine's own pass and a plain table pass over the same
// bytes, in milliseconds per megapixel. The dialogs run on the offscreen platform; the preview
// is what Exec or a slider release does, without the repaint of the window.
#include <QApplication>

#include "bench/bench_support.h"
#include "platform/qt/dialogs/controls.h"
#include "platform/qt/dialogs/scroll_slider.h"
#include "retouch/ui/adjust_dialog.h"
#include "services/command_numbers.h"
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

// The slider values each benchmark previews.
AdjustValues valuesOf(int command) {
    return command == kCmdGamma ? AdjustValues{40, 10, -20}
           : command == kCmdColorBalance ? AdjustValues{30, -20, 10}
                                         : AdjustValues{20, -30, 15};
}

void engine(benchmark::State& state, int command) {
    Fixture f;
    const Adjustment& adjustment = *adjustmentOfCommand(command);
    for (auto _ : state) {
        adjustment.apply({f.session, f.tables, f.ycbcr}, valuesOf(command));
        benchmark::ClobberMemory();
    }
    perMegapixel(state);
}

void dialog(benchmark::State& state, int command) {
    Fixture f;
    f.settings.setLockRGBGamma(0);
    AdjustDialog d(nullptr, *adjustmentOfCommand(command), f.session, f.tables, f.ycbcr, f.settings, nullptr);
    const AdjustValues values = valuesOf(command);
    for (int i = 0; i < 3; ++i)
        control<SliderBar>(d, 101 + i)->findChild<ScrollSlider*>()->SliderSetPos(values[std::size_t(i)]);
    for (auto _ : state) {
        d.preview();
        benchmark::ClobberMemory();
    }
    perMegapixel(state);
}

BENCHMARK_CAPTURE(engine, Gamma, kCmdGamma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dialog, Gamma, kCmdGamma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engine, Balance, kCmdColorBalance)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dialog, Balance, kCmdColorBalance)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engine, Hsv, kCmdHsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dialog, Hsv, kCmdHsv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
