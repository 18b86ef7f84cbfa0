// Reading and writing 4000 x 3000 bitmaps through loadFile/saveFile, beside a plain copy of
// the same file (the floor). Reported as milliseconds per megapixel.
#include <benchmark/benchmark.h>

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

std::string benchFile(bool trueColor) {
    std::string path = std::string("/tmp/vuzad-bench-") + (trueColor ? "24" : "8") + ".bmp";
    // A file left by an earlier run is used again, so a change to the picture below shows only
    // after the old file is deleted.
    if (access(path.c_str(), R_OK) == 0)
        return path;
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    DIBImage& image = program.mainImage;
    image.Create(kWidth, kHeight, trueColor, nullptr, 0, 0);
    {
        // The inner block ends the lock before the image is saved.
        ImageLock lock(image);
        // The fixed seed gives the same bytes every time the file is made.
        std::uint32_t seed = 1;
        for (std::uint64_t i = 0; i < image.ImageBytes(); ++i) {
            seed = seed * 1103515245 + 12345;
            // A ramp of 0 to 250 plus noise of 0 to 15 from the top four bits; the sum wraps at
            // 256, so 250 + 15 is stored as 9.
            image.BitsPtr()[i] = std::uint8_t((i % 251) + (seed >> 28));
        }
    }
    image.SetFormat(WindowsBmp);
    saveFile(program.engine, image, path);
    return path;
}

// The library divides the total by the elapsed time: 10 rounds of 12 megapixels in 0.5 s give 240
// MP/s, or about 4.2 ms/MP.
void setRate(benchmark::State& state) {
    // Megapixels per second of real time; ms/MP = 1000 / this.
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Read(benchmark::State& state) {
    // Called ahead of the loop, so making the file is not timed.
    const std::string path = benchFile(state.range(0) == 24);
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    // Each round loads into the same image, so replacing the previous picture is part of the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(loadFile(program.engine, program.mainImage, path));
    setRate(state);
}

void BM_Write(benchmark::State& state) {
    const std::string path = benchFile(state.range(0) == 24);
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    // Loaded once outside the loop, which leaves only the saving to be timed.
    loadFile(program.engine, program.mainImage, path);
    program.mainImage.SetFormat(WindowsBmp);
    for (auto _ : state)
        benchmark::DoNotOptimize(saveFile(program.engine, program.mainImage, "/tmp/vuzad-bench-out.bmp"));
    setRate(state);
}

// The floor: read the whole file into fresh memory and write it to another file.
void BM_PlainCopy(benchmark::State& state) {
    const std::string path = benchFile(state.range(0) == 24);
    for (auto _ : state) {
        int in = ::open(path.c_str(), O_RDONLY);
        off_t size = ::lseek(in, 0, SEEK_END);
        ::lseek(in, 0, SEEK_SET);
        // Allocated anew in each round, and the vector fills it with zeros first, so the floor
        // includes that cost as well.
        std::vector<char> buffer(static_cast<std::size_t>(size));
        benchmark::DoNotOptimize(::read(in, buffer.data(), buffer.size()));
        ::close(in);
        // Truncated on each round, so every write starts from an empty file. Nothing forces the
        // data to disk, so the time may cover only the system's cache.
        int out = ::open("/tmp/vuzad-bench-copy.bmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(out, buffer.data(), buffer.size()));
        ::close(out);
    }
    setRate(state);
}
}  // namespace

// The argument reaches the benchmark as state.range(0): 24 picks the true-colour file, anything
// else the 8-bit one. Real time also counts waiting for the file system, which processor time
// would miss.
BENCHMARK(BM_Read)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Write)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
