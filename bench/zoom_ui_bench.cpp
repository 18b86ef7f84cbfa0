// Paint times of the zoomed window: a 4000 x 3000 image fitted to the client area, and shown at
// 2 times, on an offscreen screen of 3840 x 2160 (or VUZAD_BENCH_SCREEN). Each iteration
// repaints the whole client area at once. The goal for the fitted paint is under 30 ms.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <vector>

#include "shell/command_table.h"
#include "ui_bench_support.h"

namespace {
void paintRepeatedly(benchmark::State& state, BenchWindow& w) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        w.viewport()->repaint();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p95_ms"] = times[std::size_t(times.size() * 0.95)];
        state.counters["median_ms"] = times[times.size() / 2];
    }
    state.counters["zoom_pct"] = w.window->view()->zoom() * 100;
    state.counters["client_w"] = w.viewport()->width();
    state.counters["client_h"] = w.viewport()->height();
}

void BM_PaintFitted(benchmark::State& state) {
    BenchWindow w;
    w.window->dispatch(kCmdFitToWindow);
    QApplication::processEvents();
    paintRepeatedly(state, w);
}
BENCHMARK(BM_PaintFitted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PaintTwice(benchmark::State& state) {
    BenchWindow w;
    w.window->view()->setZoom(2);
    QApplication::processEvents();
    paintRepeatedly(state, w);
}
BENCHMARK(BM_PaintTwice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PaintActualSize(benchmark::State& state) {
    BenchWindow w;
    paintRepeatedly(state, w);
}
BENCHMARK(BM_PaintActualSize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
}  // namespace

int main(int argc, char** argv) { return runUiBenchmarks(argc, argv); }
