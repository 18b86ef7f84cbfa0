// The frames of animated GIF and WebP files, composed one at a time, against ImageMagick's
// coalesced frames and the frames img2webp was given; delays, loop counts, the play's
// pause, step and end, and files that declare more than they hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include <jxl/encode_cxx.h>

#include "formats/animation/frame_sequence.h"
#include "formats/picture_budget.h"
#include "services/command_numbers.h"
#include "shell/animation_play.h"
#include "test_support.h"
#include "../support/gif_fixture.h"

namespace {

constexpr std::uint32_t kBackground = 0x336699;

bool toolPresent(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Red, green, blue rows of a binary PPM, or empty.
std::vector<std::uint8_t> readPpm(const std::string& path, int& width, int& height) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {};
    int maxval = 0;
    std::vector<std::uint8_t> rgb;
    if (std::fscanf(f, "P6 %d %d %d", &width, &height, &maxval) == 3 && maxval == 255 && std::fgetc(f) != EOF) {
        rgb.resize(std::size_t(width) * std::size_t(height) * 3);
        if (std::fread(rgb.data(), 1, rgb.size(), f) != rgb.size())
            rgb.clear();
    }
    std::fclose(f);
    return rgb;
}

void writePpm(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
}

// The frame composed last, laid on the background, as red, green, blue rows.
std::vector<std::uint8_t> shownRgb(const FrameSequence& frames) {
    DIBImage image;
    EXPECT_TRUE(frames.copyTo(image, kBackground));
    ImageLock lock(image);
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint8_t* p = image.RowPtr(y) + 3 * x;
            rgb.insert(rgb.end(), {p[2], p[1], p[0]});
        }
    return rgb;
}

// Every frame of the file against the PPM files named base-0.ppm, base-1.ppm...
void expectFramesMatch(const std::string& file, const std::string& base, int count) {
    std::string error;
    auto frames = openFrameSequence(file, error);
    ASSERT_TRUE(frames) << error;
    ASSERT_EQ(frames->frameCount(), count);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(frames->next(error)) << error;
        int w = 0, h = 0;
        const std::vector<std::uint8_t> expected = readPpm(base + "-" + std::to_string(i) + ".ppm", w, h);
        ASSERT_FALSE(expected.empty()) << "frame " << i;
        ASSERT_EQ(frames->width(), w);
        ASSERT_EQ(frames->height(), h);
        EXPECT_EQ(shownRgb(*frames), expected) << "frame " << i;
    }
}

// ImageMagick's coalesced frames of a GIF, laid on the same background.
bool coalesce(const std::string& gif, const std::string& base) {
    const std::string command = "convert '" + gif + "' -coalesce -background '#336699' -alpha remove -alpha off '" +
                                base + "-%d.ppm' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::vector<std::uint8_t> pattern(int width, int height, int colors, int shift = 0) {
    std::vector<std::uint8_t> p(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = std::uint8_t((i + std::size_t(shift) + i / std::size_t(width)) % std::size_t(colors));
    return p;
}

// Three frames over a first one, the second with transparent pixels and the disposal given.
GifFixture layered(int disposal, bool fullFirst) {
    GifFixture gif{.width = 9, .height = 7, .colors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}};
    if (fullFirst)
        gif.frames.push_back({.width = 9, .height = 7, .disposal = 1, .pixels = pattern(9, 7, 4)});
    else
        gif.frames.push_back({.left = 1, .top = 1, .width = 5, .height = 4, .disposal = disposal, .pixels = pattern(5, 4, 4)});
    gif.frames.push_back({.left = 2, .top = 1, .width = 5, .height = 4, .disposal = disposal, .transparent = 0,
                          .pixels = pattern(5, 4, 3, 1)});
    gif.frames.push_back({.left = 4, .top = 3, .width = 4, .height = 3, .disposal = disposal, .transparent = 2,
                          .localColors = {0x112233, 0x445566, 0x778899, 0xAABBCC}, .pixels = pattern(4, 3, 4, 2)});
    gif.frames.push_back({.left = 0, .top = 0, .width = 3, .height = 3, .pixels = pattern(3, 3, 2)});
    return gif;
}

TEST(AnimatedGif, FramesMatchImageMagickForEachDisposal) {
    if (!toolPresent("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    struct Case {
        const char* name;
        GifFixture gif;
    };
    GifFixture interlaced{.width = 6, .height = 11, .colors = {0x000000, 0xFFFFFF}};
    interlaced.frames.push_back({.width = 6, .height = 11, .pixels = pattern(6, 11, 2)});
    interlaced.frames.push_back({.left = 1, .top = 0, .width = 4, .height = 11, .disposal = 2, .transparent = 1,
                                 .interlaced = true, .localColors = {0xFF8000, 0x00FFFF, 0x808080}, .pixels = pattern(4, 11, 3)});
    interlaced.frames.push_back({.left = 0, .top = 9, .width = 2, .height = 2, .pixels = {0, 1, 1, 0}});
    const std::vector<Case> cases = {
        {"none", layered(0, true)},           {"leave", layered(1, true)},
        {"background", layered(2, true)},     {"previous", layered(3, true)},
        {"interlaced", interlaced},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string gif = dir.file(std::string(c.name) + ".gif");
        writeBytes(gif, c.gif.file());
        ASSERT_TRUE(coalesce(gif, dir.file(c.name)));
        expectFramesMatch(gif, dir.file(c.name), int(c.gif.frames.size()));
    }
    // Frames ImageMagick compresses itself: full code tables, with their resets.
    const std::string made = dir.file("made.gif");
    const std::string command = "convert -seed 7 -size 120x90 plasma:fractal -dispose previous -delay 4 "
                                "\\( -size 50x40 plasma:fractal -repage +30+20 \\) -dispose background "
                                "\\( -size 70x30 gradient:red-blue -repage +10+50 \\) "
                                "\\( -size 20x20 xc:none -repage +0+0 \\) -loop 0 '" + made + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(coalesce(made, dir.file("made")));
    expectFramesMatch(made, dir.file("made"), 4);
}

// What no frame has covered is transparent, as browsers show it (ImageMagick paints the
// screen's background index there instead), and so is what a frame disposed of leaves.
TEST(AnimatedGif, UncoveredCanvasShowsTheBackground) {
    const std::vector<std::uint8_t> bg = {0x33, 0x66, 0x99};
    TempDir dir;
    for (int disposal : {2, 3}) {
        SCOPED_TRACE(disposal);
        writeBytes(dir.file("u.gif"), layered(disposal, false).file());
        std::string error;
        auto frames = openFrameSequence(dir.file("u.gif"), error);
        ASSERT_TRUE(frames) << error;
        ASSERT_TRUE(frames->next(error));
        std::vector<std::uint8_t> rgb = shownRgb(*frames);
        EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 3), bg);        // (0,0)
        EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin() + 30, rgb.begin() + 33), std::vector<std::uint8_t>({0xFF, 0, 0}));  // (1,1)
        ASSERT_TRUE(frames->next(error));
        rgb = shownRgb(*frames);
        // (1,1): under the first frame, gone either way; the second frame begins at x 2.
        EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin() + 30, rgb.begin() + 33), bg);
    }
}

TEST(AnimatedGif, DelaysAndLoopCounts) {
    GifFixture gif{.width = 2, .height = 2};
    for (int delay : {0, 1, 2, 7})
        gif.frames.push_back({.width = 2, .height = 2, .delay = delay, .pixels = {0, 1, 1, 0}});
    struct Case {
        std::optional<int> repeats;
        int plays;
    };
    TempDir dir;
    for (const Case& c : {Case{{}, 1}, Case{0, 0}, Case{1, 2}, Case{4, 5}}) {
        gif.repeats = c.repeats;
        writeBytes(dir.file("d.gif"), gif.file());
        std::string error;
        auto frames = openFrameSequence(dir.file("d.gif"), error);
        ASSERT_TRUE(frames) << error;
        EXPECT_EQ(frames->playCount(), c.plays);
        ASSERT_EQ(frames->frameCount(), 4);
        EXPECT_EQ(frames->delayMs(0), 0);
        EXPECT_EQ(frames->delayMs(3), 70);
    }
    // A block of the loop application's name but of another kind is passed over.
    gif.repeats = 5;
    gif.frames[0].delay = 3;
    std::vector<std::uint8_t> bytes = gif.file();
    const std::string name = "NETSCAPE2.0";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    at[12] = 2;  // after the name and the sub-block's length
    writeBytes(dir.file("k.gif"), bytes);
    std::string error;
    auto frames = openFrameSequence(dir.file("k.gif"), error);
    ASSERT_TRUE(frames) << error;
    EXPECT_EQ(frames->frameCount(), 4);
    EXPECT_EQ(frames->playCount(), 1);
    EXPECT_EQ(frames->delayMs(0), 30);  // the control block after it is read

    // 0 and 1 hundredths as browsers show them; longer delays as given.
    EXPECT_EQ(shownDelayMs(0), 100);
    EXPECT_EQ(shownDelayMs(10), 100);
    EXPECT_EQ(shownDelayMs(20), 20);
    EXPECT_EQ(shownDelayMs(70), 70);
}

// A frame that runs past the screen is clipped, a frame cut short keeps what it had, and a
// stray frame with a broken code size shows the frame before it.
TEST(AnimatedGif, DamagedFramesKeepWhatTheyHold) {
    GifFixture gif{.width = 4, .height = 4, .colors = {0xFF0000, 0x0000FF}};
    gif.frames.push_back({.width = 4, .height = 4, .pixels = std::vector<std::uint8_t>(16, 0)});
    gif.frames.push_back({.left = 2, .top = 2, .width = 300, .height = 300, .pixels = std::vector<std::uint8_t>(90000, 1)});
    TempDir dir;
    std::vector<std::uint8_t> bytes = gif.file();
    writeBytes(dir.file("clip.gif"), bytes);
    std::string error;
    auto frames = openFrameSequence(dir.file("clip.gif"), error);
    ASSERT_TRUE(frames) << error;
    ASSERT_TRUE(frames->seek(1, error)) << error;
    const std::vector<std::uint8_t> rgb = shownRgb(*frames);
    EXPECT_EQ(rgb[0], 0xFF);                       // (0,0) red, from the first frame
    EXPECT_EQ(rgb[(3 * 4 + 3) * 3 + 2], 0xFF);     // (3,3) blue, from the clipped one

    // Cut inside the second frame's data: the frame shows as far as it was read.
    bytes.resize(bytes.size() - 20000);
    writeBytes(dir.file("cut.gif"), bytes);
    frames = openFrameSequence(dir.file("cut.gif"), error);
    ASSERT_TRUE(frames) << error;
    EXPECT_EQ(frames->frameCount(), 2);
    ASSERT_TRUE(frames->seek(1, error)) << error;
    EXPECT_EQ(shownRgb(*frames)[(3 * 4 + 3) * 3 + 2], 0xFF);
    // Back to the first frame after the last.
    ASSERT_TRUE(frames->next(error));
    EXPECT_EQ(frames->frameShown(), 0);
    EXPECT_EQ(shownRgb(*frames)[(3 * 4 + 3) * 3], 0xFF);

    // A frame that declares far more than the screen is not drawn, however little it holds.
    gif.frames[1] = {.width = 65535, .height = 65535, .pixels = {1, 1, 1, 1}};
    writeBytes(dir.file("huge.gif"), gif.file());
    frames = openFrameSequence(dir.file("huge.gif"), error);
    ASSERT_TRUE(frames) << error;
    ASSERT_TRUE(frames->seek(1, error)) << error;
    EXPECT_EQ(shownRgb(*frames)[0], 0xFF);  // (0,0) still the first frame's red

    // Wide codes that name no colour draw nothing; the code within the table does.
    gif.frames[1] = {.width = 3, .height = 1, .codeSize = 11, .literals = {2000, 1, 300}};
    writeBytes(dir.file("wide.gif"), gif.file());
    frames = openFrameSequence(dir.file("wide.gif"), error);
    ASSERT_TRUE(frames) << error;
    ASSERT_TRUE(frames->seek(1, error)) << error;
    const std::vector<std::uint8_t> wide = shownRgb(*frames);
    EXPECT_EQ(std::vector<std::uint8_t>(wide.begin(), wide.begin() + 9),
              std::vector<std::uint8_t>({0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
}

TEST(AnimatedGif, HostileScreensAreRefused) {
    TempDir dir;
    struct Case {
        const char* name;
        int width, height;
        const char* message;
    };
    for (const Case& c : {Case{"huge", 30000, 30000, "Premature EOF in GIF file"},
                          Case{"wide", 40000, 2, "too large"}}) {
        SCOPED_TRACE(c.name);
        GifFixture gif{.width = c.width, .height = c.height};
        gif.frames.push_back({.width = 1, .height = 1, .pixels = {1}});
        gif.frames.push_back({.width = 1, .height = 1, .pixels = {0}});
        writeBytes(dir.file("h.gif"), gif.file());
        std::string error;
        EXPECT_FALSE(openFrameSequence(dir.file("h.gif"), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A screen the memory cannot hold.
    setAvailableMemoryForTests(std::uint64_t(1) << 20);
    GifFixture gif{.width = 1000, .height = 1000};
    gif.frames.push_back({.width = 1, .height = 1, .pixels = {1}});
    writeBytes(dir.file("m.gif"), gif.file());
    std::string error;
    EXPECT_FALSE(openFrameSequence(dir.file("m.gif"), error));
    setAvailableMemoryForTests(0);
    EXPECT_EQ(error, "Not enough memory !");
    // Not a picture of an animated format: no frames and no reason.
    writeBytes(dir.file("x.bmp"), {'B', 'M', 0, 0});
    EXPECT_FALSE(openFrameSequence(dir.file("x.bmp"), error));
    EXPECT_TRUE(error.empty());
}

// Lossless frames given to img2webp come back exactly, whatever rectangles and blending it
// chose; a GIF turned into WebP by gif2webp composes as ImageMagick coalesces the GIF.
TEST(AnimatedWebP, FramesMatchTheEncodedOnes) {
    if (!toolPresent("img2webp") || !toolPresent("gif2webp") || !toolPresent("convert"))
        GTEST_SKIP() << "the webp tools or ImageMagick are not installed";
    TempDir dir;
    const int w = 12, h = 9;
    std::string command = "img2webp -loop 3 -lossless";
    for (int i = 0; i < 4; ++i) {
        std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3, 40);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                std::uint8_t* p = &rgb[(std::size_t(y + i) * w + std::size_t(x + 2 * i)) * 3];
                p[0] = std::uint8_t(60 * i);
                p[1] = std::uint8_t(200 - 40 * i);
                p[2] = std::uint8_t(x * 30 + y);
            }
        const std::string name = dir.file("w-" + std::to_string(i) + ".ppm");
        writePpm(name, w, h, rgb);
        command += " -d " + std::to_string(i == 0 ? 5 : 40 * i) + " '" + name + "'";
    }
    command += " -o '" + dir.file("a.webp") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    expectFramesMatch(dir.file("a.webp"), dir.file("w"), 4);
    std::string error;
    auto frames = openFrameSequence(dir.file("a.webp"), error);
    ASSERT_TRUE(frames) << error;
    EXPECT_EQ(frames->playCount(), 3);
    EXPECT_EQ(frames->delayMs(0), 5);
    EXPECT_EQ(frames->delayMs(3), 120);

    for (int disposal : {1, 2, 3}) {
        SCOPED_TRACE(disposal);
        writeBytes(dir.file("l.gif"), layered(disposal, true).file());
        ASSERT_EQ(std::system(("gif2webp -quiet '" + dir.file("l.gif") + "' -o '" + dir.file("l.webp") + "'").c_str()), 0);
        ASSERT_TRUE(coalesce(dir.file("l.gif"), dir.file("l")));
        expectFramesMatch(dir.file("l.webp"), dir.file("l"), 4);
    }
}

TEST(AnimatedWebP, DamagedFilesAreRefused) {
    TempDir dir;
    std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F', 30, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                                       0x02, 0, 0, 0, 0xFF, 0x3F, 0, 0xFF, 0x3F, 0, 'A', 'N', 'I', 'M', 6, 0, 0, 0};
    writeBytes(dir.file("bad.webp"), bytes);
    std::string error;
    EXPECT_FALSE(openFrameSequence(dir.file("bad.webp"), error));
    EXPECT_FALSE(error.empty());
}

// The play through the frames and its loops, with pause and step, on an image.
TEST(AnimationPlayTest, PlaysLoopsPausesAndSteps) {
    GifFixture gif{.width = 2, .height = 1, .colors = {0x000000, 0xFFFFFF, 0xFF0000}, .repeats = 1};
    for (std::uint8_t v : {0, 1, 2})
        gif.frames.push_back({.width = 2, .height = 1, .delay = v == 1 ? 1 : 25, .pixels = {v, v}});
    TempDir dir;
    writeBytes(dir.file("p.gif"), gif.file());
    DIBImage image;
    AnimationPlay play;
    ASSERT_TRUE(play.start(dir.file("p.gif"), image, kBackground));
    EXPECT_TRUE(image.IsTrueColor());
    EXPECT_EQ(play.frameNumber(), 1);
    EXPECT_EQ(play.nextDelayMs(), 250);
    EXPECT_EQ(play.titlePart(), "");
    ASSERT_TRUE(play.tick(image, kBackground));
    EXPECT_EQ(play.nextDelayMs(), 100);  // one hundredth is shown as ten
    {
        ImageLock lock(image);
        EXPECT_EQ(image.RowPtr(0)[0], 0xFF);
    }

    play.togglePause(image, kBackground);
    EXPECT_FALSE(play.tick(image, kBackground));
    EXPECT_EQ(play.titlePart(), " [frame 2 of 3]");
    EXPECT_EQ(play.nextDelayMs(), -1);
    EXPECT_TRUE(play.step(image, kBackground));
    EXPECT_EQ(play.titlePart(), " [frame 3 of 3]");
    {
        ImageLock lock(image);
        EXPECT_EQ(image.RowPtr(0)[2], 0xFF);
    }
    play.togglePause(image, kBackground);
    EXPECT_EQ(play.titlePart(), "");

    // Two plays in all: the second ends on its last frame, which stays.
    int ticks = 0;
    while (play.tick(image, kBackground))
        ++ticks;
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(play.frameNumber(), 3);
    EXPECT_FALSE(play.playing());
    EXPECT_TRUE(play.active());
    // Pause after the end plays again from the first frame.
    play.togglePause(image, kBackground);
    EXPECT_TRUE(play.playing());
    EXPECT_EQ(play.frameNumber(), 1);
    play.stop();
    EXPECT_FALSE(play.active());
    {
        ImageLock lock(image);
        EXPECT_EQ(image.RowPtr(0)[0], 0);  // the frame shown stays
    }

    // A still GIF does not play.
    gif.frames.resize(1);
    writeBytes(dir.file("s.gif"), gif.file());
    EXPECT_FALSE(play.start(dir.file("s.gif"), image, kBackground));
}

TEST(AnimationPlayTest, ViewCommandsKeepThePlayOthersStopIt) {
    for (int command : {kCmdPauseAnimation, kCmdNextFrame, kCmdZoomIn, kCmdFitToWindow, kCmdPageDown, kCmdPosCentre})
        EXPECT_TRUE(commandKeepsAnimation(command)) << command;
    for (int command : {kCmdSave, kCmdSaveAs, kCmdNegative, kCmdGamma, kCmdResize, kCmdCopy, kCmdOpen, kCmdNextInFolder})
        EXPECT_FALSE(commandKeepsAnimation(command)) << command;
}

}  // namespace

// An animated JPEG XL written by libjxl itself: three lossless full frames, their delays in
// ticks of a tenth of a second, played twice.
namespace {

std::vector<std::uint8_t> jxlAnimation(int w, int h, const std::vector<std::vector<std::uint8_t>>& frames,
                                       const std::vector<std::uint32_t>& ticks) {
    JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = std::uint32_t(w);
    info.ysize = std::uint32_t(h);
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.uses_original_profile = JXL_TRUE;
    info.have_animation = JXL_TRUE;
    info.animation.tps_numerator = 10;
    info.animation.tps_denominator = 1;
    info.animation.num_loops = 2;
    JxlColorEncoding color;
    JxlColorEncodingSetToSRGB(&color, JXL_FALSE);
    EXPECT_EQ(JxlEncoderSetBasicInfo(encoder.get(), &info), JXL_ENC_SUCCESS);
    EXPECT_EQ(JxlEncoderSetColorEncoding(encoder.get(), &color), JXL_ENC_SUCCESS);
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    JxlEncoderSetFrameLossless(settings, JXL_TRUE);
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        JxlFrameHeader header;
        JxlEncoderInitFrameHeader(&header);
        header.duration = ticks[i];
        EXPECT_EQ(JxlEncoderSetFrameHeader(settings, &header), JXL_ENC_SUCCESS);
        EXPECT_EQ(JxlEncoderAddImageFrame(settings, &format, frames[i].data(), frames[i].size()), JXL_ENC_SUCCESS);
    }
    JxlEncoderCloseInput(encoder.get());
    std::vector<std::uint8_t> out(4096);
    std::uint8_t* next = out.data();
    std::size_t room = out.size();
    JxlEncoderStatus status;
    while ((status = JxlEncoderProcessOutput(encoder.get(), &next, &room)) == JXL_ENC_NEED_MORE_OUTPUT) {
        const std::size_t used = std::size_t(next - out.data());
        out.resize(out.size() * 2);
        next = out.data() + used;
        room = out.size() - used;
    }
    EXPECT_EQ(status, JXL_ENC_SUCCESS);
    out.resize(std::size_t(next - out.data()));
    return out;
}

}  // namespace

TEST(AnimatedJxl, FramesDelaysAndLoopsAsWritten) {
    TempDir dir;
    const int w = 24, h = 16;
    std::vector<std::vector<std::uint8_t>> rgb(3, std::vector<std::uint8_t>(std::size_t(w) * h * 3));
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &rgb[std::size_t(i)][(std::size_t(y) * w + x) * 3];
                p[0] = std::uint8_t(x * 10 + i * 70);
                p[1] = std::uint8_t(y * 15);
                p[2] = std::uint8_t(i == 1 ? 255 - x * 5 : x * y);
            }
    const std::vector<std::uint8_t> file = jxlAnimation(w, h, rgb, {1, 5, 12});
    writeBytes(dir.file("a.jxl"), file);
    std::string error;
    auto frames = openFrameSequence(dir.file("a.jxl"), error);
    ASSERT_TRUE(frames) << error;
    ASSERT_EQ(frames->frameCount(), 3);
    EXPECT_EQ(frames->playCount(), 2);
    EXPECT_EQ(frames->delayMs(0), 100);
    EXPECT_EQ(frames->delayMs(1), 500);
    EXPECT_EQ(frames->delayMs(2), 1200);
    // Twice round, so that the loop back to the first frame is followed too.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(frames->next(error)) << error;
            EXPECT_EQ(frames->frameShown(), i);
            EXPECT_TRUE(shownRgb(*frames) == rgb[std::size_t(i)]);
        }

    // Cut in the last frame: the frames before it still come, then a reason.
    writeBytes(dir.file("cut.jxl"), std::vector<std::uint8_t>(file.begin(), file.end() - 40));
    frames = openFrameSequence(dir.file("cut.jxl"), error);
    if (frames) {
        bool failed = false;
        for (int i = 0; i < 3 && !failed; ++i)
            failed = !frames->next(error);
        EXPECT_TRUE(failed);
    }
    EXPECT_FALSE(error.empty());
}
