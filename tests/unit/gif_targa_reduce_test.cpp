// The GIF and Targa paths that go through the colour mapper: reading onto the Windows
// colours or onto a palette chosen from the file, and saving a true-colour image as GIF.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "shell/program_state.h"
#include "tests/unit/pixel_support.h"
#include "tests/unit/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A top-row-first Targa header.
Bytes targaHeader(std::uint8_t mapType, std::uint8_t type, int mapLength, int width, int height, int depth) {
    return {0, mapType, type, 0, 0, std::uint8_t(mapLength), std::uint8_t(mapLength >> 8),
            std::uint8_t(mapType ? 24 : 0), 0, 0, 0, 0, std::uint8_t(width), std::uint8_t(width >> 8),
            std::uint8_t(height), std::uint8_t(height >> 8), std::uint8_t(depth), 0x20};
}

// A palette chosen from the histogram holds cell centres: within 4 of the colour it stands for.
::testing::AssertionResult near(const RGBQuad& got, const RGBQuad& want) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.blue, want.blue) <= 4 && d(got.green, want.green) <= 4 && d(got.red, want.red) <= 4)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(got.blue) << "," << int(got.green) << ","
                                         << int(got.red) << " want " << int(want.blue) << ","
                                         << int(want.green) << "," << int(want.red);
}

class GifTargaReduceTest : public ::testing::Test {
protected:
    bool load(const Bytes& bytes, const std::string& name) {
        writeBytes(dir.file(name), bytes);
        return loadFile(program.engine, image, dir.file(name));
    }
    void setOptions(bool quantize, bool windows, bool dither) {
        program.settings.setNeedQuantizeRead(quantize);
        program.settings.setUseSysPalette(windows);
        program.settings.setUseDithering(dither);
    }

    HostFixture fx;
    TempDir dir;
    ProgramState program;
    DIBImage& image = program.mainImage;
};

TEST_F(GifTargaReduceTest, TrueColorTargaIsReducedInTwoPassesWithRunsRestarted) {
    setOptions(true, false, false);
    program.settings.setNColorsCreatePal(16);
    // 3 x 2, run-length 24-bit: literal blue, then red repeated 5 times (one more than the
    // image needs: a second pass that kept the counters would start with red).
    Bytes file = targaHeader(0, 10, 0, 3, 2, 24);
    file.insert(file.end(), {0x00, 255, 0, 0, 0x85, 0, 0, 255});
    ASSERT_TRUE(load(file, "t.tga")) << fx.host.lastText();
    EXPECT_FALSE(image.IsTrueColor());
    EXPECT_LE(image.NumColors(), 16);
    EXPECT_TRUE(near(colorAt(image, 0, 0), RGBQuad{255, 0, 0, 0}));
    EXPECT_TRUE(near(colorAt(image, 1, 0), RGBQuad{0, 0, 255, 0}));
    EXPECT_TRUE(near(colorAt(image, 2, 1), RGBQuad{0, 0, 255, 0}));
    // Progress runs over both passes.
    EXPECT_TRUE(std::any_of(fx.host.titles.begin(), fx.host.titles.end(),
                            [](const std::string& t) { return t.ends_with("-50%"); }));
}

TEST_F(GifTargaReduceTest, WindowsColorsForTargaAndGifFiles) {
    setOptions(true, true, false);
    // A true-colour Targa pixel of pure red and a colour-mapped one of near-green.
    Bytes rgb = targaHeader(0, 2, 0, 2, 1, 24);
    rgb.insert(rgb.end(), {0, 0, 250, 250, 250, 250});
    ASSERT_TRUE(load(rgb, "rgb.tga"));
    EXPECT_EQ(image.NumColors(), 16);
    EXPECT_EQ(colorAt(image, 0, 0), (RGBQuad{0, 0, 255, 0}));
    EXPECT_EQ(colorAt(image, 1, 0), (RGBQuad{255, 255, 255, 0}));

    Bytes mapped = targaHeader(1, 1, 2, 2, 1, 8);
    mapped.insert(mapped.end(), {0, 0, 0, 10, 250, 10, 1, 0});
    ASSERT_TRUE(load(mapped, "map.tga"));
    EXPECT_EQ(image.NumColors(), 16);
    EXPECT_EQ(colorAt(image, 0, 0), (RGBQuad{0, 255, 0, 0}));
    EXPECT_EQ(colorAt(image, 1, 0), (RGBQuad{0, 0, 0, 0}));

    // GIF: 2 colours (dark blue, near white), pixels 1 0 as literal codes 4 1 0 5 at 3 bits.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0, 0, 120, 240, 240, 240,
                 ',', 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x0C, 0x0A, 0, ';'};
    ASSERT_TRUE(load(gif, "w.gif")) << fx.host.lastText();
    EXPECT_EQ(image.NumColors(), 16);
    EXPECT_EQ(colorAt(image, 0, 0), (RGBQuad{255, 255, 255, 0}));
    EXPECT_EQ(colorAt(image, 1, 0), (RGBQuad{128, 0, 0, 0}));
}

TEST_F(GifTargaReduceTest, TrueColorImageSavedAsGifThroughAPaletteCopy) {
    setOptions(false, false, false);
    DIBImage source;
    ASSERT_TRUE(source.Create(16, 8, true, nullptr, 0, 0));
    const RGBQuad colors[3] = {{255, 0, 0, 0}, {0, 200, 0, 0}, {10, 20, 30, 0}};
    paintTrueColor(source, [&](int x, int y) { return colors[(x + y) % 3]; });
    const Block before = source.Duplicate();
    source.SetFormat(Gif);
    ASSERT_TRUE(saveFile(program.engine, source, dir.file("t.gif"))) << fx.host.lastText();
    EXPECT_TRUE(source.IsTrueColor());
    EXPECT_EQ(0, std::memcmp(before.data(), source.Handle().data(), before.size()));

    ASSERT_TRUE(loadFile(program.engine, image, dir.file("t.gif")));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_TRUE(near(colorAt(image, x, y), colors[(x + y) % 3])) << x << "," << y;
}

}  // namespace
