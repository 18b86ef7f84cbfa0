// A 4032 x 3024 JPEG (a phone's 12 megapixels, whole 16 x 16 blocks so that a turn is perfect) with an Adobe RGB profile read and converted to sRGB, beside the same file
// read with ColorManage=0 (the target: at most 1.3 times as long); and a quarter turn of it saved
// from the file's coded data, beside jpegtran -rotate 90 -perfect -copy all on the same file
// (the target: at most 1.1 times as long). The photograph is a Kodak corpus picture scaled up
// when /work/pics holds one (VUZAD_BENCH_PHOTO names another), else the painted picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "formats/dispatch.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

namespace {

constexpr int kWidth = 4032, kHeight = 3024;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;
constexpr const char* kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kSource = "/tmp/vuzad-bench-adobe.jpg";
constexpr const char* kOut = "/tmp/vuzad-bench-turned.jpg";

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The profile as one APP2 segment right after the start of image.
void embedProfile(const std::string& path, const std::vector<std::uint8_t>& profile) {
    std::vector<std::uint8_t> jpeg = fileBytes(path);
    static const char kTag[] = "ICC_PROFILE";
    std::vector<std::uint8_t> segment = {0xFF, 0xE2};
    const std::size_t length = 2 + sizeof kTag + 2 + profile.size();
    segment.push_back(std::uint8_t(length >> 8));
    segment.push_back(std::uint8_t(length));
    segment.insert(segment.end(), kTag, kTag + sizeof kTag);
    segment.push_back(1);
    segment.push_back(1);
    segment.insert(segment.end(), profile.begin(), profile.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

const std::string& adobeJpeg() {
    static const std::string path = [] {
        TestHost h;
        ScopedHost installed(h);
        ProgramState program;
        const char* named = std::getenv("VUZAD_BENCH_PHOTO");
        const std::string photo = named ? named : "/work/pics/photo/kodak/kodim23.png";
        if (loadFile(program.engine, program.mainImage, photo))
            program.mainImage.Resize(kWidth, kHeight);
        else
            makePhotoLike(program.mainImage, kWidth, kHeight);
        program.mainImage.SetFormat(Jpeg);
        program.settings.setJpegQuality(90);
        if (!saveFile(program.engine, program.mainImage, kSource))
            std::abort();
        const std::vector<std::uint8_t> profile = fileBytes(kAdobeRgb);
        if (profile.empty())
            std::abort();
        embedProfile(kSource, profile);
        return std::string(kSource);
    }();
    return path;
}

// Argument: ColorManage.
void BM_ReadAdobeRgbJpeg(benchmark::State& state) {
    const std::string& path = adobeJpeg();
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    program.settings.setColorManage(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(loadFile(program.engine, program.mainImage, path));
    perMegapixel(state, kMegapixels);
}

void BM_SaveQuarterTurnLosslessly(benchmark::State& state) {
    const std::string& path = adobeJpeg();
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    if (!loadFile(program.engine, program.mainImage, path) || !program.mainImage.Rotate(true))
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(saveFile(program.engine, program.mainImage, kOut));
    perMegapixel(state, kMegapixels);
}

void BM_JpegtranQuarterTurn(benchmark::State& state) {
    const std::string command = "jpegtran -rotate 90 -perfect -copy all -outfile " + std::string(kOut) + " " + adobeJpeg();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("jpegtran failed");
    perMegapixel(state, kMegapixels);
}

}  // namespace

BENCHMARK(BM_ReadAdobeRgbJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveQuarterTurnLosslessly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegtranQuarterTurn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
