// Reading and writing a 4000 x 3000 JPEG in process, through loadFile/saveFile, in megapixels
// per second (ms/MP = 1000 / MP/s), to set beside libjpeg-turbo's own in-process rates (tjbench:
// about 3.8 ms/MP decoding, 3.1 encoding). bench/jpeg_compare.sh times the whole commands
// beside djpeg and cjpeg.
#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

namespace {
constexpr int kWidth = 4000, kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// A picture with smooth areas, edges and fine noise, so the codec does photograph-like work.
void paint(DIBImage& image) {
    image.Create(kWidth, kHeight, true, nullptr, 0, 0);
    ImageLock lock(image);
    std::uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245 + 12345;
            const int noise = int(seed >> 28) - 8;
            const int edge = ((x / 250 + y / 250) & 1) * 60;
            row[3 * x] = std::uint8_t(std::clamp(x * 200 / kWidth + edge + noise, 0, 255));
            row[3 * x + 1] = std::uint8_t(std::clamp(y * 200 / kHeight + noise, 0, 255));
            row[3 * x + 2] = std::uint8_t(std::clamp((x + y) * 120 / (kWidth + kHeight) + edge + noise, 0, 255));
        }
    }
}

const std::string& benchJpeg() {
    static const std::string path = [] {
        std::string p = "/tmp/vuzad-bench-q90.jpg";
        TestHost h;
        ScopedHost installed(h);
        ProgramState program;
        paint(program.mainImage);
        program.mainImage.SetFormat(Jpeg);
        program.settings.setJpegQuality(90);
        saveFile(program.engine, program.mainImage, p);
        return p;
    }();
    return path;
}

void setRate(benchmark::State& state) {
    // Megapixels per second of real time; ms/MP = 1000 / this.
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Argument: the denominator of the Normal setup.
void BM_ReadJpeg(benchmark::State& state) {
    const std::string& path = benchJpeg();
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    program.settings.setJpegDenomNormal(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(loadFile(program.engine, program.mainImage, path));
    setRate(state);
}

// Two passes onto a chosen palette of 256 colours.
void BM_ReadJpegReduced(benchmark::State& state) {
    const std::string& path = benchJpeg();
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    program.settings.setNeedQuantizeRead(1);
    program.settings.setUseSysPalette(0);
    program.settings.setNColorsCreatePal(256);
    for (auto _ : state)
        benchmark::DoNotOptimize(loadFile(program.engine, program.mainImage, path));
    setRate(state);
}

// Argument: optimised Huffman tables or not, at quality 75.
void BM_WriteJpeg(benchmark::State& state) {
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    paint(program.mainImage);
    program.mainImage.SetFormat(Jpeg);
    program.settings.setJpegQuality(75);
    program.settings.setJpegEntOpt(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(saveFile(program.engine, program.mainImage, "/tmp/vuzad-bench-out.jpg"));
    setRate(state);
}
}  // namespace

BENCHMARK(BM_ReadJpeg)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadJpegReduced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
