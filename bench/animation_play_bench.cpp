// The play of a 500 x 500, 100-frame animated GIF as the window runs it: each tick composes
// the next frame on the one before and copies it into the shown image. Reported per frame
// (cpu ms/frame, to hold against the usual 100 ms delay) with the memory the play holds
// beyond the process before it (heldMB, the most heap in use over a whole play, the shown
// image included)
// beside the size of one composed frame (frameMB). Full frames repaint the whole canvas; the
// sprite frames move a 100 x 100 square that disposes to the previous picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <malloc.h>

#include "core/dibimage.h"
#include "shell/animation_play.h"
#include "tests/support/gif_fixture.h"

namespace {
constexpr int kSide = 500, kFrames = 100;

// Heap bytes in use now (the freed file bytes of the set-up stay out of it).
double heapMB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1e6;
}

std::string writeAnimation(bool sprite) {
    GifFixture gif{.width = kSide, .height = kSide, .repeats = 0};
    gif.colors.clear();
    for (int i = 0; i < 256; ++i)
        gif.colors.push_back(std::uint32_t(i) << 16 | std::uint32_t(255 - i) << 8 | std::uint32_t(i * 7 & 255));
    for (int n = 0; n < kFrames; ++n) {
        GifFixtureFrame f{.width = kSide, .height = kSide, .delay = 10};
        if (sprite && n > 0) {
            f = {.left = (n * 4) % (kSide - 100), .top = (n * 3) % (kSide - 100), .width = 100, .height = 100,
                 .disposal = 3, .delay = 10, .transparent = 0};
        }
        f.pixels.resize(std::size_t(f.width) * std::size_t(f.height));
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)] = std::uint8_t((x + y + 5 * n) & 255);
        gif.frames.push_back(std::move(f));
    }
    const std::string path = std::string("/tmp/vuzad-bench-anim-") + (sprite ? "sprite" : "full") + ".gif";
    const std::vector<std::uint8_t> bytes = gif.file();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return path;
}

void play(benchmark::State& state, bool sprite) {
    const std::string path = writeAnimation(sprite);
    DIBImage image;
    AnimationPlay player;
    const double before = heapMB();
    if (!player.start(path, image, 0xFFFFFF)) {
        state.SkipWithError("the animation did not open");
        return;
    }
    double held = 0;
    for (auto _ : state) {
        player.tick(image, 0xFFFFFF);
        benchmark::DoNotOptimize(image.BitsPtr());
        if (player.frameNumber() == kFrames)
            held = std::max(held, heapMB() - before);
    }
    state.counters["ms/frame"] =
        benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["heldMB"] = held;
    state.counters["frameMB"] = kSide * kSide * 4 / 1e6;
    std::remove(path.c_str());
}

void BM_PlayFullFrames(benchmark::State& state) { play(state, false); }
void BM_PlaySpriteFrames(benchmark::State& state) { play(state, true); }
BENCHMARK(BM_PlayFullFrames)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PlaySpriteFrames)->Unit(benchmark::kMillisecond)->MinTime(2);
}  // namespace
