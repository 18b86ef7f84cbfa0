// Space through a folder of 4000 x 3000 JPEG photographs as a person steps: each step comes
// after a pause longer than one decode, so the next picture has been decoded in the
// background. Timed from the key to the painted window, in the real window on an offscreen
// screen of 3840 x 2160 (VUZAD_BENCH_SCREEN). Beside it, the same step with nothing decoded
// ahead (what each step cost before decoding ahead): the file read on the key. Both also
// time how long the view painted no picture between the two (blank_ms, read_blank_ms).
// Goal: step_ms (median) under 20 ms, against about 100 ms for read_ms; no blank paint.
// fit:1 fits the pictures to the window (the default), fit:0 shows them at actual size.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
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

double msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count() * 1000;
}

// How long the view painted no picture: from a paint without one to the next paint with one.
class BlankWatch : public QObject {
public:
    explicit BlankWatch(BenchWindow& w) : w_(w) { w_.viewport()->installEventFilter(this); }
    ~BlankWatch() override { w_.viewport()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        const DIBImage& image = w_.program->mainImage;
        const bool blank = image.IsEmpty() || fileIoState(w_.program->engine, image) == IoState::Loading;
        const auto now = std::chrono::steady_clock::now();
        if (blank && !blankSince_) {
            blankSince_ = now;
        } else if (!blank && blankSince_) {
            blankMs += msBetween(*blankSince_, now);
            blankSince_.reset();
        }
        return false;
    }
    double blankMs = 0;

private:
    BenchWindow& w_;
    std::optional<std::chrono::steady_clock::time_point> blankSince_;
};

struct Step {
    double ms = 0;       // from Space (the command it runs) to the painted window
    double blankMs = 0;  // of that, painted without a picture
};

Step timeSpace(BenchWindow& w) {
    QApplication::processEvents();
    BlankWatch watch(w);
    const auto begin = std::chrono::steady_clock::now();
    w.window->dispatch(kCmdNextInFolder);
    QApplication::processEvents();  // the window placed and painted
    return {msBetween(begin, std::chrono::steady_clock::now()), watch.blankMs};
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
    w.program->settings.setFitLarge(int(state.range(0)));
    static Folder folder(w.program->engine);
    FileCommands& files = w.window->fileCommands();
    std::vector<double> stepped, read, steppedBlank, readBlank;
    int at = 1;
    files.openNamedFile(folder.file(at));
    w.window->dispatch(kCmdReopen);  // as Open: the next one is decoded
    for (auto _ : state) {
        const auto next = [&] { return at % kPictures + 1; };
        pause(w, folder.file(next()));
        const Step step = timeSpace(w);
        stepped.push_back(step.ms);
        steppedBlank.push_back(step.blankMs);
        at = next();
        if (w.window->files().currentPath != folder.file(at) || w.program->mainImage.Width() != kBenchWidth) {
            state.SkipWithError("another picture was shown");
            break;
        }
        pause(w, folder.file(next()));
        w.window->prefetch().cancel();  // as before: nothing decoded ahead
        const Step reading = timeSpace(w);
        read.push_back(reading.ms);
        readBlank.push_back(reading.blankMs);
        at = next();
        state.SetIterationTime((stepped.back() + read.back()) / 1000);
    }
    state.counters["step_ms"] = median(stepped);
    state.counters["read_ms"] = median(read);
    state.counters["step_x"] = median(stepped) / median(read);
    state.counters["step_max"] = *std::max_element(stepped.begin(), stepped.end());
    state.counters["blank_ms"] = *std::max_element(steppedBlank.begin(), steppedBlank.end());
    state.counters["read_blank_ms"] = median(readBlank);
}
BENCHMARK(BM_SpaceThroughPhotographs)
    ->ArgName("fit")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(16);
}  // namespace

int main(int argc, char** argv) { return runUiBenchmarks(argc, argv); }
