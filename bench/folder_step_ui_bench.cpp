// Next in folder in a folder of 2,000 files beside opening the same 4000 x 3000 JPEG directly,
// both in the real window on the offscreen platform, each up to the painted window. The folder
// holds hard links of one small bitmap and one small JPEG under most names, twenty links of the
// large JPEG at img1001 to img1020, text files and a large JPEG named .txt. The first step in a
// folder pays for reading it; the later steps use what was read. Goal: within 1.1 x direct.
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "ui_bench_support.h"

namespace {
namespace fs = std::filesystem;
constexpr int kFiles = 2000;

// Two such folders, so that each first step meets a folder the walk has not read.
struct Folders {
    QTemporaryDir root;
    std::string folder[2];

    explicit Folders(Engine& engine) {
        const std::string base = root.path().toStdString();
        DIBImage large;
        makePhotoLike(large);
        large.SetFormat(Jpeg);
        DIBImage small;
        makePhotoLike(small, 160, 120);
        small.SetFormat(Jpeg);
        const std::string largePath = base + "/large.jpg", smallJpeg = base + "/small.jpg", smallBmp = base + "/small.bmp";
        if (!saveFile(engine, large, largePath) || !saveFile(engine, small, smallJpeg))
            std::abort();
        small.SetFormat(WindowsBmp);
        if (!saveFile(engine, small, smallBmp))
            std::abort();
        for (int f = 0; f < 2; ++f) {
            folder[f] = base + "/folder" + std::to_string(f);
            fs::create_directory(folder[f]);
            for (int i = 1; i <= kFiles; ++i) {
                const std::string stem = folder[f] + "/img" + std::to_string(i);
                if (i > 1000 && i <= 1020)
                    fs::create_hard_link(largePath, stem + ".jpg");
                else if (i % 400 == 7)
                    fs::create_hard_link(largePath, stem + ".txt");  // misnamed: a picture all the same
                else if (i % 100 == 3) {
                    FILE* text = std::fopen((stem + ".txt").c_str(), "w");
                    std::fputs("not a picture\n", text);
                    std::fclose(text);
                } else
                    fs::create_hard_link(i % 2 ? smallJpeg : smallBmp, stem + (i % 2 ? ".jpg" : ".bmp"));
            }
        }
    }
    std::string file(int f, int i) const { return folder[f] + "/img" + std::to_string(i) + ".jpg"; }
};

Folders& folders(Engine& engine) {
    static Folders made(engine);
    return made;
}

void record(benchmark::State& state, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["min_ms"] = times.front();
    }
}

template <typename Prepare, typename Act>
void timeShowing(benchmark::State& state, BenchWindow& w, Prepare prepare, Act act) {
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        prepare(n);
        QApplication::processEvents();
        const auto begin = std::chrono::steady_clock::now();
        act(n);
        QApplication::processEvents();  // the window placed and painted
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        ++n;
    }
    if (w.program->mainImage.Width() != kBenchWidth)
        state.SkipWithError("the large picture was not shown");
    record(state, times);
}

void BM_OpenDirectly(benchmark::State& state) {
    BenchWindow w;
    Folders& f = folders(w.program->engine);
    timeShowing(state, w, [&](int n) { w.window->fileCommands().openNamedFile(f.file(n % 2, 1001)); },
                [&](int n) { w.window->fileCommands().openNamedFile(f.file(n % 2, 1002)); });
}
BENCHMARK(BM_OpenDirectly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// Each iteration starts in the other folder, so the step reads the folder first.
void BM_NextInNewFolder(benchmark::State& state) {
    BenchWindow w;
    Folders& f = folders(w.program->engine);
    timeShowing(state, w, [&](int n) { w.window->fileCommands().openNamedFile(f.file(n % 2, 1001)); },
                [&](int) { w.window->folderStepCommand(1); });
    state.counters["title_has_place"] = w.window->windowTitle().contains(" of 1981]") ? 1 : 0;
}
BENCHMARK(BM_NextInNewFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// The folder was read by an earlier step; each iteration steps on from the last.
void BM_NextInReadFolder(benchmark::State& state) {
    BenchWindow w;
    Folders& f = folders(w.program->engine);
    w.window->fileCommands().openNamedFile(f.file(0, 1001));
    w.window->folderStepCommand(1);
    timeShowing(state, w, [](int) {}, [&](int) { w.window->folderStepCommand(1); });
}
BENCHMARK(BM_NextInReadFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
}  // namespace

int main(int argc, char** argv) { return runUiBenchmarks(argc, argv); }
