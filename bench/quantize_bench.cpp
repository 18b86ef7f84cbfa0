// Colour reduction of a photo-sized true-colour image: to 256 chosen colours with and
// without dithering, and onto the 16 Windows colours. Times are reported per megapixel
// ("ms/MP") beside the mean squared error of the result against the original ("mse").
//
//   quantize_bench [benchmark flags]           the synthetic 4000 x 3000 picture
//   quantize_bench --input=FILE.ppm [...]      another picture (binary PPM)
//   quantize_bench --write-ppm=FILE            writes the synthetic picture and stops
//   quantize_bench --write-bmp=FILE            the same as a 24-bit bitmap, by the program's writer
//   quantize_bench --mse A.ppm B.ppm           prints the mean squared error between two PPMs

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "platform/headless_host.h"
#include "shell/program_state.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Three xor-shift steps advance the caller's state in place, so a given seed repeats the same
// sequence. The state must start nonzero: zero maps to itself and would give zeros from then on.
std::uint32_t nextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Limits the value before the cast, because converting a double outside a byte's range is
// undefined in C++. Inside the range the fraction is dropped: 254.9 gives 254.
std::uint8_t clampByte(double v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Sky shading into a wavy horizon, ground with texture, a few shaded round objects and
// film grain: smooth areas, edges and noise, clustered colours as in a photograph.
bool makePhotoLike(DIBImage& image, int w, int h) {
    if (!image.Create(w, h, true, nullptr, 0, 0))
        return false;
    ImageLock lock(image);
    if (!lock)
        return false;
    // A shaded ball: its centre is a fraction of the width and the height, its radius a fraction
    // of the height, and its colour is the one at full light.
    struct Blob { double x, y, r, red, green, blue; };
    const Blob blobs[] = {{0.25, 0.62, 0.13, 200, 40, 30}, {0.7, 0.55, 0.18, 240, 200, 60},
                          {0.5, 0.8, 0.09, 60, 70, 180},   {0.85, 0.25, 0.07, 250, 250, 235},
                          {0.12, 0.2, 0.1, 150, 90, 160}};
    // The fixed seed makes the grain the same in each run, so the mse figures of two runs can be
    // compared.
    std::uint32_t seed = 2463534242u;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.RowPtr(y);
        const double v = double(y) / h;
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w;
            // The waves add at most 0.07 either way, so the horizon stays between 0.38 and 0.52 of
            // the height and neither division by horizon nor by 1 - horizon can meet zero.
            const double horizon = 0.45 + 0.05 * std::sin(u * 9.0) + 0.02 * std::sin(u * 31.0);
            double r, g, b;
            if (v < horizon) {
                // t goes from 0 at the top to 1 at the horizon, which takes the sky from (90, 140,
                // 230) to (210, 220, 200) in red, green and blue.
                const double t = v / horizon;
                r = 90 + 120 * t;
                g = 140 + 80 * t;
                b = 230 - 30 * t;
            } else {
                const double t = (v - horizon) / (1 - horizon);
                const double texture = 18 * std::sin(x * 0.11 + 3 * std::sin(y * 0.05)) * std::cos(y * 0.07);
                r = 110 - 50 * t + texture;
                g = 120 + 30 * std::sin(u * 5 + t * 3) - 40 * t + texture;
                b = 50 + 20 * t + texture * 0.5;
            }
            // A hit replaces the colour found so far, so where two blobs overlap the later one in
            // the table is in front.
            for (const Blob& blob : blobs) {
                // The factor w / h turns the horizontal distance into units of the height, like
                // dy, so the blobs stay round. At 4000 x 3000 an offset of 0.25 of the width
                // becomes 0.333.
                const double dx = (u - blob.x) * w / h, dy = v - blob.y;
                const double d = std::sqrt(dx * dx + dy * dy) / blob.r;
                if (d < 1) {
                    // 1 - d * d falls from 1 at the centre to 0 at the rim, so the light stays
                    // within 0.45 and 1 and the rim keeps 0.45 of the blob's colour.
                    const double light = 0.45 + 0.55 * (1 - d * d) * (0.8 + 0.2 * std::cos(dx * 20 - dy * 15));
                    r = blob.red * light;
                    g = blob.green * light;
                    b = blob.blue * light;
                }
            }
            // One value from -6 to 6 serves the three channels of a pixel, so the grain changes
            // brightness rather than hue, apart from clamping.
            const double grain = double(int(nextRandom(seed) % 13) - 6);
            row[3 * x] = clampByte(b + grain);
            row[3 * x + 1] = clampByte(g + grain);
            row[3 * x + 2] = clampByte(r + grain);
        }
    }
    return true;
}

bool readPpm(const std::string& path, DIBImage& image) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    int w = 0, h = 0, max = 0;
    // The tests run from left to right, so the image is created only after a complete header with
    // a maximum of 255. The fgetc takes the single white space after that number; without it each
    // pixel byte would be read one place off.
    bool ok = std::fscanf(f, "P6 %d %d %d", &w, &h, &max) == 3 && max == 255 && std::fgetc(f) != EOF &&
              image.Create(w, h, true, nullptr, 0, 0);
    ImageLock lock(image);
    ok = ok && lock;
    std::vector<std::uint8_t> line(std::size_t(w) * 3);
    for (int y = 0; ok && y < h; ++y) {
        // A short read ends both loops and makes the result false; the rows copied before it stay
        // in the image.
        ok = std::fread(line.data(), 1, line.size(), f) == line.size();
        std::uint8_t* row = image.RowPtr(y);
        for (int x = 0; ok && x < w; ++x) {
            // PPM stores red, green, blue and the image rows blue, green, red, so the outer two
            // bytes change places.
            row[3 * x] = line[3 * x + 2];
            row[3 * x + 1] = line[3 * x + 1];
            row[3 * x + 2] = line[3 * x];
        }
    }
    std::fclose(f);
    return ok;
}

bool writePpm(DIBImage& image, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ImageLock lock(image);
    if (!f || !lock)
        return false;
    const int w = image.Width(), h = image.Height();
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<std::uint8_t> line(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < w; ++x) {
            line[3 * x] = row[3 * x + 2];
            line[3 * x + 1] = row[3 * x + 1];
            line[3 * x + 2] = row[3 * x];
        }
        std::fwrite(line.data(), 1, line.size(), f);
    }
    return std::fclose(f) == 0;
}

// Mean squared error per channel between two images of the same size (either may be a palette image).
double meanSquaredError(DIBImage& a, DIBImage& b) {
    // A mean of squares cannot be negative, so -1 marks images that could not be compared.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    ImageLock lockA(a), lockB(b);
    if (!lockA || !lockB)
        return -1;
    // Gives channel c in the order blue, green, red for either kind of image: straight from the
    // row in true colour, through the colour table otherwise. That lets a true-colour original be
    // compared with its palette result.
    auto colorAt = [](DIBImage& image, const std::uint8_t* row, int x, int c) {
        if (image.IsTrueColor())
            return int(row[3 * x + c]);
        const RGBQuad& q = image.ColorsPtr()[row[x]];
        return int(c == 0 ? q.blue : c == 1 ? q.green : q.red);
    };
    // A 4000 x 3000 picture can reach 36 million times 65025, about 2.3e12, which is too much for
    // 32 bits but still exact in a double.
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const std::uint8_t *ra = a.RowPtr(y), *rb = b.RowPtr(y);
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c) {
                const int d = colorAt(a, ra, x, c) - colorAt(b, rb, x, c);
                sum += d * d;
            }
    }
    return sum / (3.0 * a.Width() * a.Height());
}

// main sets this while it reads the arguments, before picture() is first called for a benchmark;
// left empty, it selects the synthetic picture.
std::string inputPath;

// Makes the picture on the first call and hands the same object to each later caller, so callers
// that reduce colours must work on a copy. A failure ends the process, as there is nothing to
// measure.
DIBImage& picture() {
    static DIBImage image;
    if (image.IsEmpty()) {
        const bool ok = inputPath.empty() ? makePhotoLike(image, kWidth, kHeight) : readPpm(inputPath, image);
        if (!ok) {
            std::fprintf(stderr, "quantize_bench: cannot make the picture\n");
            std::exit(1);
        }
    }
    return image;
}

void reduce(benchmark::State& state, int n, bool dither, bool windows) {
    DIBImage& original = picture();
    ColorMapper mapper;
    DIBImage work;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // ReduceColors changes the image in place, so each round needs the true-colour original
        // again; otherwise the second round would reduce an already reduced image.
        work.CopyFrom(original);
        state.ResumeTiming();
        // This separate clock feeds the ms/MP counter and starts after the copy, so the copy is
        // left out here as it is from the benchmark's own time.
        const auto start = std::chrono::steady_clock::now();
        if (!work.ReduceColors(mapper, n, dither, windows))
            state.SkipWithError("out of memory");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double megapixels = double(original.Width()) * original.Height() / 1e6;
    // Time per round divided by the picture's size: 6 seconds over 10 rounds of 12 megapixels give
    // 1000 * 6 / (10 * 12) = 50 ms/MP.
    state.counters["ms/MP"] = 1000 * seconds / (double(state.iterations()) * megapixels);
    // Compares the result of the last round, after the timed loop, so its cost is in neither time.
    state.counters["mse"] = meanSquaredError(original, work);
}

void BM_Reduce256(benchmark::State& state) { reduce(state, 256, false, false); }
void BM_Reduce256Dithered(benchmark::State& state) { reduce(state, 256, true, false); }
void BM_WindowsColors(benchmark::State& state) { reduce(state, 16, false, true); }
void BM_WindowsColorsDithered(benchmark::State& state) { reduce(state, 16, true, true); }

BENCHMARK(BM_Reduce256)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Reduce256Dithered)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowsColors)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowsColorsDithered)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// On a match, rest receives what follows the prefix, so "--input=a.ppm" gives "a.ppm"; otherwise
// rest is left as it was.
bool startsWith(const char* arg, const char* prefix, std::string& rest) {
    const std::size_t n = std::strlen(prefix);
    if (std::strncmp(arg, prefix, n) != 0)
        return false;
    rest = arg + n;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessHost headless;
    ScopedHost installed(headless);
    // Collects the program name and the arguments not handled here, for the benchmark library,
    // which expects the name in first place.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string value;
        // Without two further arguments the flag is not taken here and goes on to the benchmark
        // library with the rest.
        if (std::strcmp(argv[i], "--mse") == 0 && i + 2 < argc) {
            DIBImage a, b;
            if (!readPpm(argv[i + 1], a) || !readPpm(argv[i + 2], b))
                return 1;
            std::printf("%.2f\n", meanSquaredError(a, b));
            return 0;
        }
        // Arguments act in order and this one ends the program, so an --input must stand before it
        // to be the picture written; the same holds for --write-bmp.
        if (startsWith(argv[i], "--write-ppm=", value))
            return writePpm(picture(), value) ? 0 : 1;
        if (startsWith(argv[i], "--write-bmp=", value)) {
            ProgramState program;
            picture().SetFormat(WindowsBmp);
            return saveFile(program.engine, picture(), value) ? 0 : 1;
        }
        if (startsWith(argv[i], "--input=", value))
            inputPath = value;
        else
            rest.push_back(argv[i]);
    }
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
