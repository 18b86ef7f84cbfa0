// Next in folder in a folder of 2,000 files beside opening the same 4000 x 3000 JPEG directly,
// both in the real window on an offscreen screen of 3840 x 2160 (VUZAD_BENCH_SCREEN), each up
// to the painted window. The folder holds hard links of one small bitmap and one small JPEG
// under most names, twenty links of the large JPEG at img1001 to img1020, text files, and the
// large JPEG under a .txt name. The first step in a folder reads its names; the later steps
// use them. Goal: within 1.1 x opening directly.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "shell/folder_walk.h"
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds of act up to the painted window.
template <typename Act>
double timeShowing(Act act) {
    QApplication::processEvents();
    const auto begin = std::chrono::steady_clock::now();
    act();
    QApplication::processEvents();  // the window placed and painted
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() * 1000;
}

// Lets the idle window count the folder; the milliseconds until the title shows the place.
double waitForPlace(BenchWindow& w) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 100000 && !w.window->windowTitle().contains(" of 1981]"); ++i)
        QApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() * 1000;
}

// Each iteration times, one after the other so that they share the machine's load: opening
// img1002 directly and Next in folder from img1001 in the folder the last step did not read
// (so it reads this one), in turns first; then, once the title shows the place, the same step
// again. place_ms: how
// long after the first step's picture was shown the title gained its exact "[992 of 1981]".
void BM_NextInFolderBesideOpening(benchmark::State& state) {
    BenchWindow w;
    Folders& f = folders(w.program->engine);
    FileCommands& files = w.window->fileCommands();
    std::vector<double> direct, first, later, place;
    int n = 0;
    for (auto _ : state) {
        const int folder = n++ % 2;
        const auto openDirectly = [&] {
            files.openNamedFile(f.file(folder, 1001));
            direct.push_back(timeShowing([&] { files.openNamedFile(f.file(folder, 1002)); }));
        };
        if (folder == 0)  // each goes first in every other iteration
            openDirectly();
        files.openNamedFile(f.file(folder, 1001));
        first.push_back(timeShowing([&] { w.window->dispatch(kCmdNextInFolder); }));
        place.push_back(waitForPlace(w));
        if (w.program->mainImage.Width() != kBenchWidth || !w.window->windowTitle().contains("img1002.jpg [992 of 1981]")) {
            state.SkipWithError("another picture or place was shown");
            break;
        }
        if (folder == 1)
            openDirectly();
        files.openNamedFile(f.file(folder, 1001));
        later.push_back(timeShowing([&] { w.window->dispatch(kCmdNextInFolder); }));
        state.SetIterationTime((direct.back() + first.back() + later.back()) / 1000);
    }
    state.counters["direct_ms"] = median(direct);
    state.counters["first_ms"] = median(first);
    state.counters["later_ms"] = median(later);
    state.counters["first_x"] = median(first) / median(direct);
    state.counters["later_x"] = median(later) / median(direct);
    state.counters["place_ms"] = median(place);
    state.counters["direct_min"] = *std::min_element(direct.begin(), direct.end());
    state.counters["first_min"] = *std::min_element(first.begin(), first.end());
    state.counters["later_min"] = *std::min_element(later.begin(), later.end());
}
BENCHMARK(BM_NextInFolderBesideOpening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
// The parts of a step's cost in the folder: reading and sorting its names (locate), deciding
// one part of 64 names as the idle window does, and deciding all 2,000 at once.
void BM_FolderReading(benchmark::State& state) {
    BenchWindow w;
    Folders& f = folders(w.program->engine);
    std::vector<double> names, part, all;
    int n = 0;
    const auto ms = [](auto from, auto to) { return std::chrono::duration<double>(to - from).count() * 1000; };
    for (auto _ : state) {
        FolderWalk walk;
        const auto t0 = std::chrono::steady_clock::now();
        walk.locate(f.file(n % 2, 1001));
        const auto t1 = std::chrono::steady_clock::now();
        walk.countSome(w.program->engine, 64);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(picturesInFolder(w.program->engine, f.folder[n++ % 2]));
        const auto t3 = std::chrono::steady_clock::now();
        names.push_back(ms(t0, t1));
        part.push_back(ms(t1, t2));
        all.push_back(ms(t2, t3));
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    state.counters["names_ms"] = median(names);
    state.counters["part_ms"] = median(part);
    state.counters["all_ms"] = median(all);
}
BENCHMARK(BM_FolderReading)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

int main(int argc, char** argv) { return runUiBenchmarks(argc, argv); }
