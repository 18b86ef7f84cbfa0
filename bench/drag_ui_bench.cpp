// Frame times of a scripted drag in the real window: a 2000 x 2000 area dragged over a
// 4000 x 3000 image, and the frame of the same area moved, on an offscreen screen of 3840 x 2160
// (or VUZAD_BENCH_SCREEN).
// Each iteration is one mouse move with the repaints it causes done at once (as a drag step
// repaints only the old and new rectangles of the area). The goal is a step under 16.7 ms.
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "platform/qt/desktop_host.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

namespace {
struct Window {
    DesktopHost* host = nullptr;
    std::unique_ptr<ProgramState> program;
    std::unique_ptr<MainWindow> window;

    Window() {
        auto h = std::make_unique<DesktopHost>(MessageBoxDialog::runAlone);
        host = h.get();
        program = std::make_unique<ProgramState>(std::move(h), DisplayClass::TrueColour);
        program->settings.setAutoResize(1);
        window = std::make_unique<MainWindow>(*program);
        host->setMainWindow(window.get());
        window->finishStarting();
        window->show();
        makePhotoLike(program->mainImage);
        window->placeWindow();
        QApplication::processEvents();
    }
    ~Window() { host->setMainWindow(nullptr); }
    QWidget* viewport() { return window->view()->viewport(); }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
};

// Runs one drag step per iteration, to and fro, and reports the slowest and the 95th percentile.
void runSteps(benchmark::State& state, Window& w, QPoint start, int travel) {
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
    Window w;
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
    Window w;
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

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("VUZAD_AZI_HOME", home.path().toUtf8());
    const QString config = home.filePath("screen.json");
    QFile f(config);
    f.open(QIODevice::WriteOnly);
    // VUZAD_BENCH_SCREEN=WxH measures another screen (3840x2160 unless it says otherwise).
    int sw = 3840, sh = 2160;
    if (const char* size = std::getenv("VUZAD_BENCH_SCREEN"))
        std::sscanf(size, "%dx%d", &sw, &sh);
    f.write(QStringLiteral(R"({"screens":[{"name":"s","x":0,"y":0,"width":%1,"height":%2,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                .arg(sw)
                .arg(sh)
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
// BENCHMARK_MAIN is not used: the application object must exist first.
