// Frame times of a scripted drag in the real window: a 2000 x 2000 area dragged over a
// 4000 x 3000 image, and the frame of the same area moved, on an offscreen screen of 3840 x 2160
// (or VUZAD_BENCH_SCREEN).
// Each iteration is one mouse move with the repaints it causes done at once (as a drag step
// repaints only the old and new rectangles of the area). The goal is a step under 16.7 ms.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <vector>

#include "ui_bench_support.h"

namespace {
// Runs one drag step per iteration, to and fro, and reports the slowest and the 95th percentile.
void runSteps(benchmark::State& state, BenchWindow& w, QPoint start, int travel) {
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % (2 * travel);
        const int offset = phase < travel ? phase : 2 * travel - phase;
        const QPoint to = start + QPoint(4 * offset, 3 * offset);
        const auto begin = std::chrono::steady_clock::now();
        w.mouse(QEvent::MouseMove, to, Qt::RightButton);
        // The frame's bands were only marked: they are painted as the event loop would, before the next move.
        QApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p95_ms"] = times[std::size_t(times.size() * 0.95)];
        state.counters["max_ms"] = times.back();
        state.counters["median_ms"] = times[times.size() / 2];
    }
    state.counters["client_w"] = w.viewport()->width();
    state.counters["client_h"] = w.viewport()->height();
}

void BM_DragDetachedArea(benchmark::State& state) {
    BenchWindow w;
    // Draw a 2000 x 2000 frame, then drag it with the right button (a copy: the drag itself is measured).
    w.mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    w.mouse(QEvent::MouseMove, {2009, 2009}, Qt::LeftButton);
    w.mouse(QEvent::MouseButtonRelease, {2009, 2009}, Qt::LeftButton);
    w.mouse(QEvent::MouseButtonPress, {500, 500}, Qt::RightButton);
    runSteps(state, w, {500, 500}, 100);
    w.mouse(QEvent::MouseButtonRelease, {500, 500}, Qt::RightButton);
}
BENCHMARK(BM_DragDetachedArea)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_MoveFrame(benchmark::State& state) {
    BenchWindow w;
    w.mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    w.mouse(QEvent::MouseMove, {2009, 2009}, Qt::LeftButton);
    w.mouse(QEvent::MouseButtonRelease, {2009, 2009}, Qt::LeftButton);
    // Press on the left band of the thick frame.
    w.mouse(QEvent::MouseButtonPress, {8, 500}, Qt::RightButton);
    runSteps(state, w, {8, 500}, 100);
    w.mouse(QEvent::MouseButtonRelease, {8, 500}, Qt::RightButton);
}
BENCHMARK(BM_MoveFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
}  // namespace

int main(int argc, char** argv) { return runUiBenchmarks(argc, argv); }
