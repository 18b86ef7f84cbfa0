// The refresh of the menu state and the toolbar's buttons that follows every command:
// the 59 menu items and the 32 buttons, with nothing changing and with every rule flipping.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

#include "platform/qt/desktop_host.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"
#include "shell/ui/toolbar.h"
#include "ui_bench_support.h"

namespace {
struct Window {
    Window() {
        auto h = std::make_unique<DesktopHost>(MessageBoxDialog::runAlone);
        host = h.get();
        program = std::make_unique<ProgramState>(std::move(h), DisplayClass::TrueColour);
        window = std::make_unique<MainWindow>(*program);
        host->setMainWindow(window.get());
        window->finishStarting();
        window->show();
        window->toolbar()->showToolbar();
        QApplication::processEvents();
    }
    ~Window() { host->setMainWindow(nullptr); }
    DesktopHost* host;
    std::unique_ptr<ProgramState> program;
    std::unique_ptr<MainWindow> window;
};

void BM_RefreshUnchanged(benchmark::State& state) {
    Window w;
    for (auto _ : state)
        w.window->refreshMenuState();
    state.counters["menuItems"] = double(menuCommands().size());
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond);

// An image comes and goes between refreshes: every image rule and its buttons change.
void BM_RefreshEveryRuleFlips(benchmark::State& state) {
    Window w;
    DIBImage& image = w.program->mainImage;
    bool have = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (have)
            image.Clear();
        else
            image.Create(8, 8, true, nullptr, 0, 0);
        have = !have;
        state.ResumeTiming();
        w.window->refreshMenuState();
        // The repaint of the buttons that changed is part of the cost.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshEveryRuleFlips)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
