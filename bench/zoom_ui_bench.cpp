// Paint times of the zoomed window: a 4000 x 3000 image fitted to the client area, and shown at
// 2 times, on an offscreen screen of 3840 x 2160 (or VUZAD_BENCH_SCREEN). Each iteration
// repaints the whole client area at once. The goal for the fitted paint is under 30 ms.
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
#include "shell/command_table.h"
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

void paintRepeatedly(benchmark::State& state, Window& w) {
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
    Window w;
    w.window->zoomCommand(kCmdFitToWindow);
    QApplication::processEvents();
    paintRepeatedly(state, w);
}
BENCHMARK(BM_PaintFitted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PaintTwice(benchmark::State& state) {
    Window w;
    w.window->view()->setZoom(2);
    QApplication::processEvents();
    paintRepeatedly(state, w);
}
BENCHMARK(BM_PaintTwice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PaintActualSize(benchmark::State& state) {
    Window w;
    paintRepeatedly(state, w);
}
BENCHMARK(BM_PaintActualSize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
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
