// What keeping a photograph's metadata adds to a save: a 4000 x 3000 picture saved as JPEG and
// as PNG without metadata (argument 0) and with a camera's (argument 1: EXIF with a GPS position
// and a thumbnail, XMP, IPTC, a comment and a colour profile, as exiftool writes them, turned on
// reading so that the orientation, the dimensions and the thumbnail are brought up to date on
// every save). The metadata should cost at most 2 % of the save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "formats/metadata/metadata_for_save.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

namespace {
constexpr int kWidth = 4000, kHeight = 3000;

void paint(DIBImage& image) {
    image.Create(kWidth, kHeight, true, nullptr, 0, 0);
    ImageLock lock(image);
    std::uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245 + 12345;
            const int noise = int(seed >> 28) - 8;
            row[3 * x] = std::uint8_t(std::clamp(x * 200 / kWidth + noise, 0, 255));
            row[3 * x + 1] = std::uint8_t(std::clamp(y * 200 / kHeight + noise, 0, 255));
            row[3 * x + 2] = std::uint8_t(std::clamp((x + y) * 120 / (kWidth + kHeight) + noise, 0, 255));
        }
    }
}

// A small JPEG given a camera's tags by exiftool, read back for its metadata.
ImageMetadata cameraMetadata(Engine& engine) {
    DIBImage small;
    small.Create(160, 120, true, nullptr, 0, 0);
    small.SetFormat(Jpeg);
    saveFile(engine, small, "/tmp/vuzad-bench-tagged.jpg");
    saveFile(engine, small, "/tmp/vuzad-bench-thumb.jpg");
    const int ran = std::system(
        "exiftool -q -overwrite_original -Make=Canon -Model='EOS R6' -LensModel='RF 35mm F1.8' "
        "-DateTimeOriginal='2024:05:01 10:11:12' -ExposureTime=1/250 -FNumber=4 -ISO=400 -FocalLength=35 "
        "-Orientation#=6 -ExifImageWidth=4000 -ExifImageHeight=3000 -GPSLatitude=48.8583 -GPSLatitudeRef=N "
        "-GPSLongitude=2.2945 -GPSLongitudeRef=E -XMP-dc:Title=Tower -XMP-photoshop:City=Paris -IPTC:City=Paris "
        "-Comment=noon '-ThumbnailImage<=/tmp/vuzad-bench-thumb.jpg' /tmp/vuzad-bench-tagged.jpg");
    DIBImage tagged;
    if (ran != 0 || !loadFile(engine, tagged, "/tmp/vuzad-bench-tagged.jpg"))
        return {};
    ImageMetadata m = tagged.Metadata();
    m.icc.assign(3144, 0x5A);  // the size of a usual sRGB profile
    m.turnedOnRead = true;
    return m;
}

void BM_Save(benchmark::State& state, int format, const char* path) {
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    const ImageMetadata metadata = state.range(0) ? cameraMetadata(program.engine) : ImageMetadata{};
    if (state.range(0) && metadata.exif.empty()) {
        state.SkipWithError("exiftool could not tag the fixture");
        return;
    }
    paint(program.mainImage);
    program.mainImage.Metadata() = metadata;
    program.mainImage.SetFormat(format);
    for (auto _ : state)
        benchmark::DoNotOptimize(saveFile(program.engine, program.mainImage, path));
}

// The metadata brought up to date alone, as each save does it.
void BM_PrepareMetadata(benchmark::State& state) {
    TestHost h;
    ScopedHost installed(h);
    ProgramState program;
    const ImageMetadata metadata = cameraMetadata(program.engine);
    for (auto _ : state)
        benchmark::DoNotOptimize(metadataForSave(metadata, kHeight, kWidth, int(state.range(0))));
}

void BM_SaveJpeg(benchmark::State& state) { BM_Save(state, Jpeg, "/tmp/vuzad-bench-meta.jpg"); }
void BM_SavePng(benchmark::State& state) { BM_Save(state, Png, "/tmp/vuzad-bench-meta.png"); }
}  // namespace

BENCHMARK(BM_PrepareMetadata)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SavePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK_MAIN();
