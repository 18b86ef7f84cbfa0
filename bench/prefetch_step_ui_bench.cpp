// Space through a folder of 4000 x 3000 JPEG photographs as a person steps: each step comes
// after a pause longer than one decode, so the next picture has been decoded in the
// background. Timed from the key to the painted window, in the real window on an offscreen
// screen of 3840 x 2160 (VUZAD_BENCH_SCREEN). Beside it, the same step with nothing decoded
// ahead (what each step cost before decoding ahead): the file read on the key.
// Goal: step_ms (median) under 20 ms, against about 100 ms for read_ms.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "shell/picture_prefetch.h"
#include "ui_bench_support.h"

namespace {
namespace fs = std::filesystem;
constexpr int kPictures = 8;

struct Folder {
    QTemporaryDir root;
    std::string path;
    explicit Folder(Engine& engine) {
        path = root.path().toStdString() + "/photos";
        fs::create_directory(path);
        // Each photograph of its own content, so no step finds the pixels of the last one.
        for (int i = 1; i <= kPictures; ++i) {
            DIBImage photo;
            makePhotoLike(photo);
            {
                ImageLock lock(photo);
                photo.RowPtr(i)[0] = std::uint8_t(i);
            }
            photo.SetFormat(Jpeg);
            if (!saveFile(engine, photo, file(i)))
                std::abort();
        }
    }
    std::string file(int i) const { return path + "/photo" + std::to_string(i) + ".jpg"; }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds from Space (the command it runs) to the painted window.
double timeSpace(BenchWindow& w) {
    QApplication::processEvents();
    const auto begin = std::chrono::steady_clock::now();
    w.window->dispatch(kCmdNextInFolder);
    QApplication::processEvents();  // the window placed and painted
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() * 1000;
}

// Looks at the picture for a while: the window is idle until the next one has been decoded.
void pause(BenchWindow& w, const std::string& next) {
    for (int i = 0; i < 20000 && !w.window->prefetch().holds(next); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BM_SpaceThroughPhotographs(benchmark::State& state) {
    BenchWindow w;
    static Folder folder(w.program->engine);
    FileCommands& files = w.window->fileCommands();
    std::vector<double> stepped, read;
    int at = 1;
    files.openNamedFile(folder.file(at));
    w.window->dispatch(kCmdReopen);  // as Open: the next one is decoded
    for (auto _ : state) {
        const auto next = [&] { return at % kPictures + 1; };
        pause(w, folder.file(next()));
        stepped.push_back(timeSpace(w));
        at = next();
        if (w.window->files().currentPath != folder.file(at) || w.program->mainImage.Width() != kBenchWidth) {
            state.SkipWithError("another picture was shown");
            break;
        }
        pause(w, folder.file(next()));
        w.window->prefetch().cancel();  // as before: nothing decoded ahead
        read.push_back(timeSpace(w));
        at = next();
        state.SetIterationTime((stepped.back() + read.back()) / 1000);
    }
    state.counters["step_ms"] = median(stepped);
    state.counters["read_ms"] = median(read);
    state.counters["step_x"] = median(stepped) / median(read);
    state.counters["step_max"] = *std::max_element(stepped.begin(), stepped.end());
}
BENCHMARK(BM_SpaceThroughPhotographs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(16);
}  // namespace

int main(int argc, char** argv) { return runUiBenchmarks(argc, argv); }
