// GIF and Targa reading and writing of a 4000 x 3000 image through loadFile/saveFile: the
// GIF as a 256-colour palette image, the Targa as the same picture in true colour, plain and
// run-length encoded; beside a plain read of the Targa file (the floor). Reported as
// megapixels per second; ms/MP = 1000 / MP/s. bench/gif_targa_compare.sh times giflib,
// gifsicle and ImageMagick on the same files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

namespace {
constexpr int kWidth = 4000, kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

const std::string kGif = "/tmp/vuzad-bench.gif";
const std::string kTarga = "/tmp/vuzad-bench-24.tga";
const std::string kTargaRle = "/tmp/vuzad-bench-24rle.tga";

// A picture with gradients, flat areas and some noise, so that neither LZW nor the runs
// have it too easy: index = a slow diagonal ramp plus noise in one band of rows in four.
void paint(DIBImage& image) {
    image.Create(kWidth, kHeight, false, nullptr, 256, 0);
    ImageLock lock(image);
    std::uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = image.RowPtr(y);
        const bool noisy = (y / 64) % 4 == 1;
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245 + 12345;
            const int flat = (x / 400 + y / 300) % 2 == 0 ? 17 : (x / 16 + y / 12) % 256;
            row[x] = std::uint8_t(noisy ? flat + (seed >> 29) : flat);
        }
    }
}

// Run-length Targa of a true-colour image, written here: the program writes only plain files.
void writeTargaRle(DIBImage& image, const std::string& path) {
    std::vector<std::uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     std::uint8_t(kWidth), std::uint8_t(kWidth >> 8),
                                     std::uint8_t(kHeight), std::uint8_t(kHeight >> 8), 24, 0x20};
    ImageLock lock(image);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = image.RowPtr(y);
        auto same = [&](int a, int b) { return b < kWidth && std::equal(row + 3 * a, row + 3 * a + 3, row + 3 * b); };
        int x = 0;
        while (x < kWidth) {
            int run = 1;
            while (run < 128 && same(x, x + run))
                ++run;
            if (run > 1) {
                out.push_back(std::uint8_t(0x80 | (run - 1)));
                out.insert(out.end(), row + 3 * x, row + 3 * x + 3);
                x += run;
                continue;
            }
            int literal = 1;
            while (x + literal < kWidth && literal < 128 && !same(x + literal, x + literal + 1))
                ++literal;
            out.push_back(std::uint8_t(literal - 1));
            out.insert(out.end(), row + 3 * x, row + 3 * (x + literal));
            x += literal;
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

void makeFiles() {
    static bool made = false;
    if (made)
        return;
    made = true;
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    DIBImage& image = program.mainImage;
    paint(image);
    image.SetFormat(Gif);
    saveFile(program.engine, image, kGif);
    // The same picture in true colour.
    DIBImage rgb;
    rgb.Create(kWidth, kHeight, true, nullptr, 0, 0);
    {
        ImageLock imageLock(image), rgbLock(rgb);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const RGBQuad c = image.ColorsPtr()[image.RowPtr(y)[x]];
                std::uint8_t* p = rgb.RowPtr(y) + 3 * x;
                p[0] = c.blue, p[1] = c.green, p[2] = c.red;
            }
    }
    rgb.SetFormat(Targa);
    saveFile(program.engine, rgb, kTarga);
    writeTargaRle(rgb, kTargaRle);
}

void setRate(benchmark::State& state) {
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void readFile(benchmark::State& state, const std::string& path) {
    makeFiles();
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadFile(program.engine, program.mainImage, path));
    setRate(state);
}

void writeFile(benchmark::State& state, const std::string& from, int format, const std::string& to) {
    makeFiles();
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    loadFile(program.engine, program.mainImage, from);
    program.mainImage.SetFormat(format);
    for (auto _ : state)
        benchmark::DoNotOptimize(saveFile(program.engine, program.mainImage, to));
    setRate(state);
}

void BM_GifRead(benchmark::State& state) { readFile(state, kGif); }
void BM_GifWrite(benchmark::State& state) { writeFile(state, kGif, Gif, "/tmp/vuzad-bench-out.gif"); }
void BM_TargaRead(benchmark::State& state) { readFile(state, kTarga); }
void BM_TargaReadRle(benchmark::State& state) { readFile(state, kTargaRle); }
void BM_TargaWrite(benchmark::State& state) { writeFile(state, kTarga, Targa, "/tmp/vuzad-bench-out.tga"); }

// The floor for Targa reading: the whole file read into fresh memory.
void BM_PlainReadTarga(benchmark::State& state) {
    makeFiles();
    for (auto _ : state) {
        int in = ::open(kTarga.c_str(), O_RDONLY);
        off_t size = ::lseek(in, 0, SEEK_END);
        ::lseek(in, 0, SEEK_SET);
        std::vector<char> buffer(static_cast<std::size_t>(size));
        benchmark::DoNotOptimize(::read(in, buffer.data(), buffer.size()));
        ::close(in);
    }
    setRate(state);
}
}  // namespace

BENCHMARK(BM_GifRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GifWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TargaRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TargaReadRle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TargaWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReadTarga)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
