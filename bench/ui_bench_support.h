#pragma once
// Helpers of the benchmarks of the window and its dialogs: the main window with a photo-like
// 4000 x 3000 image, and the mains that run the benchmarks on the offscreen platform (their own
// mains in place of BENCHMARK_MAIN: Qt needs an application object first).

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_support.h"
#include "platform/qt/desktop_host.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

struct BenchWindow {
    DesktopHost* host = nullptr;
    std::unique_ptr<ProgramState> program;
    std::unique_ptr<MainWindow> window;

    BenchWindow() {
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
    ~BenchWindow() { host->setMainWindow(nullptr); }
    QWidget* viewport() { return window->view()->viewport(); }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
};

// Runs the benchmarks in an application on the platform that the environment names.
inline int runBenchmarksInApp(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// On the offscreen platform's own screen.
inline int runOffscreenBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarksInApp(argc, argv);
}

// On an offscreen screen of 3840 x 2160 (or VUZAD_BENCH_SCREEN), with the settings in a
// temporary folder.
inline int runUiBenchmarks(int argc, char** argv) {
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
    return runBenchmarksInApp(argc, argv);
}
