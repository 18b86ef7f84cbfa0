/*
 * Checks colour adjustment at three levels: conversions between RGB, HSV and YCbCr, the 256-entry
 * channel tables built from a slider value, and whole operations on small images. Slider
 * operations run through an AdjustSession: begin, then Apply calls that draw a preview, then
 * finish, which keeps the result or puts the image back. GrayScale and Negative take the image
 * directly. Many expected values include the rounding loss of the conversions.
 */
#include "retouch/color_adjust.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <functional>

#include "core/image_lock.h"
#include "retouch/hsv.h"
#include "retouch/range_limit.h"
#include "tests/unit/pixel_support.h"
#include "test_support.h"

namespace {

const YCbCrTables& tables() {
    static const YCbCrTables t;
    return t;
}

// A true-colour image whose pixels are given as (r, g, b), left to right, top to bottom.
void makeTrueColor(DIBImage& image, int w, int h, const std::vector<Rgb>& pixels) {
    // ASSERT_TRUE needs a function returning void, which is why the image comes back through a
    // parameter. A failure leaves only this helper, not the calling test.
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0, 0));
    paintTrueColor(image, [&](int x, int y) {
        // A short list repeats over the image: with three colours and width 7, pixel (0, 1) is
        // number 7 and takes colour 7 % 3 = 1. The list must not be empty.
        const Rgb& c = pixels[std::size_t(y * w + x) % pixels.size()];
        return rgb(c.r, c.g, c.b);
    });
}

Rgb pixelAt(DIBImage& image, int x, int y) {
    const RGBQuad c = colorAt(image, x, y);
    return Rgb{c.red, c.green, c.blue};
}

// The one-pixel result of a three-slider preview on (r, g, b).
template <class Apply>
Rgb previewOne(Rgb in, Apply apply) {
    DIBImage image;
    makeTrueColor(image, 1, 1, {in});
    AdjustSession session;
    EXPECT_TRUE(session.begin(image));
    apply(session);
    session.finish(true);
    return pixelAt(image, 0, 0);
}

class ColorAdjust : public testing::Test {
protected:
    HostFixture fixture;
};

// The table is indexed from -256 to 511, so a sum or difference of two byte values can be clamped
// by one lookup: 200 + 255 = 455 gives 255.
TEST(ColorConversions, RangeLimitTable) {
    EXPECT_EQ(kRangeLimit[-256], 0);
    EXPECT_EQ(kRangeLimit[-1], 0);
    EXPECT_EQ(kRangeLimit[0], 0);
    EXPECT_EQ(kRangeLimit[200], 200);
    EXPECT_EQ(kRangeLimit[255], 255);
    EXPECT_EQ(kRangeLimit[256], 255);
    EXPECT_EQ(kRangeLimit[511], 255);
}

TEST(ColorConversions, HsvTable) {
    struct Case {
        Rgb rgb;
        Hsv hsv;
        // Kept apart from rgb because the way back can lose a little: full saturation would be 256
        // but is capped at 255, so the zeros of pure red return as 1.
        Rgb back;
    } const cases[] = {
        {{255, 0, 0}, {0, 255, 255}, {255, 1, 1}},
        {{100, 150, 200}, {210, 128, 200}, {100, 150, 200}},
        {{77, 77, 77}, {0, 0, 77}, {77, 77, 77}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{200, 100, 150}, {330, 128, 200}, {200, 100, 150}},  // R > G, G <= B, R > B
        {{0, 255, 0}, {120, 255, 255}, {1, 255, 1}},
        {{0, 0, 255}, {240, 255, 255}, {1, 1, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RgbToHsv(c.rgb.r, c.rgb.g, c.rgb.b), c.hsv) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_EQ(HsvToRgb(c.hsv.h, c.hsv.s, c.hsv.v), c.back) << c.hsv.h;
    }
    // A hue outside 0...359 from a caller takes the last sector: (V, m, V - x).
    EXPECT_EQ(HsvToRgb(400, 255, 255), (Rgb{255, 1, 86}));
    EXPECT_EQ(HsvToRgb(-100, 255, 255), (Rgb{255, 1, 255}));
    // Wrapping moves by 359, so 360 becomes 1 and -10 becomes 349, while 359 itself stays.
    EXPECT_EQ(wrapHue(359 + 1), 1);
    EXPECT_EQ(wrapHue(10 - 20), 349);
    EXPECT_EQ(wrapHue(359), 359);
}

TEST(ColorConversions, YCbCrAndLuminanceTable) {
    EXPECT_EQ(tables().RgbToYCbCr(0, 0, 0), (YCbCr{0, 128, 128}));
    EXPECT_EQ(tables().YCbCrToRgb(0, 128, 128), (Rgb{1, 0, 1}));
    struct Case {
        // A negative of (-1, -1, -1) means that none is given, and the loop skips that check.
        Rgb in, roundTrip, negative;
        int grey;
    } const cases[] = {
        {{0, 0, 0}, {1, 0, 1}, {255, 254, 255}, 0},
        {{255, 255, 255}, {255, 254, 255}, {1, 0, 1}, 255},
        {{128, 128, 128}, {129, 127, 129}, {128, 126, 128}, 128},
        {{255, 0, 0}, {255, 0, 0}, {255, 103, 102}, 76},
        {{0, 255, 0}, {1, 255, 0}, {-1, -1, -1}, 150},
        {{0, 0, 255}, {0, 0, 255}, {-1, -1, -1}, 29},
        {{100, 150, 200}, {100, 151, 200}, {-1, -1, -1}, 141},
    };
    for (const Case& c : cases) {
        const YCbCr v = tables().RgbToYCbCr(c.in.r, c.in.g, c.in.b);
        EXPECT_EQ(tables().YCbCrToRgb(v.y, v.cb, v.cr), c.roundTrip) << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ(tables().Luminance(c.in.r, c.in.g, c.in.b), c.grey);
        if (c.negative.r >= 0) {
            // Only the luma is turned over and the chroma stays, so red gives a light red (255,
            // 103, 102) and not cyan.
            EXPECT_EQ(tables().YCbCrToRgb(255 - v.y, v.cb, v.cr), c.negative);
        }
    }
}

TEST(ChannelTableBuilders, EdgeCases) {
    ChannelTable t, identity;
    SetIdentityTable(identity);
    BuildGammaTable(t, gammaOfSlider(0));
    EXPECT_EQ(t, identity);
    // Slider -99 acts as an exponent of 1 / (1 - 0.99) = 100: 255 * (254 / 255)^100 + 0.5 is 172
    // when cut to an integer, and 128 falls to 0.
    BuildGammaTable(t, gammaOfSlider(-99));
    EXPECT_EQ(t[128], 0);
    EXPECT_EQ(t[254], 172);
    EXPECT_EQ(t[255], 255);
    BuildGammaTable(t, gammaOfSlider(300));
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    EXPECT_EQ(t[64], 180);  // 255 * 0.251^0.25 + 0.5

    BuildContrastTable(t, 64);
    EXPECT_EQ(t[127], 0);
    EXPECT_EQ(t[128], 255);
    BuildContrastTable(t, -64);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(t[std::size_t(i)], 128);
    BuildContrastTable(t, -32);
    EXPECT_EQ(t[0], 64);
    EXPECT_EQ(t[255], 191);
    // The expected values follow (i - 2c + 1) * 255 / (255 - 4c) for a positive amount c, cut to
    // 0...255. For 10 that is (i - 19) * 255 / 215, so 20 gives 1 and 100 gives 96.
    BuildContrastTable(t, 10);
    EXPECT_EQ(t[19], 0);
    EXPECT_EQ(t[20], 255 / 215);
    EXPECT_EQ(t[100], 81 * 255 / 215);
    EXPECT_EQ(t[235], 255);
    BuildContrastTable(t, 1);  // products beyond 16 bits stay right
    EXPECT_EQ(t[200], 199 * 255 / 251);

    // A slider at rest must leave the levels as they are. Gamma is not in this list because its
    // builder takes an exponent from gammaOfSlider, not an amount.
    for (auto build : {BuildContrastTable, BuildSineHTable, BuildLogTable, BuildExpTable}) {
        build(t, 0);
        EXPECT_EQ(t, identity);
    }
    BuildExpTable(t, 1);
    EXPECT_EQ(t[0], 93);
    BuildExpTable(t, 5);
    EXPECT_EQ(t[255], 255);
    BuildLogTable(t, 200);
    EXPECT_EQ(t[0], 0);
    // Entries are wider than a byte but only their low byte is applied, so an unclamped 256 would
    // turn white into black.
    EXPECT_LE(t[255], 255);
    EXPECT_EQ(t[255], 255);
    BuildSineHTable(t, 50);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(t[std::size_t(i)], t[std::size_t(i - 1)]);
}

TEST_F(ColorAdjust, ThreeSliderPreviews) {
    EXPECT_EQ(previewOne({10, 20, 30}, [](AdjustSession& s) { ApplyColorBalance(s, 255, 0, 0); }), (Rgb{255, 20, 30}));
    EXPECT_EQ(previewOne({10, 20, 30}, [](AdjustSession& s) { ApplyColorBalance(s, -255, 5, -5); }), (Rgb{0, 25, 25}));
    // Zero sliders still convert to HSV and back, so the zeros of pure red come out as 1, as in
    // the conversion table.
    EXPECT_EQ(previewOne({255, 0, 0}, [](AdjustSession& s) { ApplyHsvAdjust(s, 0, 0, 0); }), (Rgb{255, 1, 1}));
    EXPECT_EQ(previewOne({255, 0, 0}, [](AdjustSession& s) { ApplyHsvAdjust(s, 1, 0, 0); }), (Rgb{255, 5, 1}));
    for (const auto& [in, out] : std::vector<std::pair<Rgb, Rgb>>{{{0, 0, 0}, {1, 0, 1}},
                                                                  {{255, 255, 255}, {255, 254, 255}},
                                                                  {{128, 128, 128}, {129, 127, 129}},
                                                                  {{255, 0, 0}, {255, 0, 0}},
                                                                  {{0, 0, 255}, {0, 0, 255}},
                                                                  {{100, 150, 200}, {100, 151, 200}}})
        EXPECT_EQ(previewOne(in, [](AdjustSession& s) { ApplyYCbCrAdjust(s, tables(), 0, 0, 0); }), out);
    ChannelTables curves;
    EXPECT_EQ(previewOne({128, 254, 255}, [&](AdjustSession& s) { ApplyGamma(s, curves, -99, -99, -99, true); }),
              (Rgb{0, 172, 255}));
    // Unlocked, each channel has its own exponent.
    EXPECT_EQ(previewOne({128, 128, 128}, [&](AdjustSession& s) { ApplyGamma(s, curves, -99, 0, 0, false); }),
              (Rgb{0, 128, 128}));
}

TEST_F(ColorAdjust, PreviewsNeverAccumulateAndCancelRestores) {
    DIBImage image;
    makeTrueColor(image, 7, 3, {{10, 20, 30}, {200, 100, 50}, {0, 0, 0}});
    const std::vector<std::uint8_t> before = blockBytes(image);
    {
        AdjustSession session;
        ASSERT_TRUE(session.begin(image));
        ApplyColorBalance(session, 20, 0, 0);
        ApplyColorBalance(session, 20, 0, 0);
        // 10 + 20 and not 10 + 40: each preview starts from the pixels saved by begin, so the
        // second call replaces the first.
        EXPECT_EQ(pixelAt(image, 0, 0), (Rgb{30, 20, 30}));
        session.finish(false);
    }
    EXPECT_EQ(blockBytes(image), before);
    EXPECT_FALSE(image.IsLocked());
    EXPECT_FALSE(image.HasUndo());

    // A session left open restores the image when it ends.
    {
        AdjustSession session;
        ASSERT_TRUE(session.begin(image));
        ApplyHsvAdjust(session, 90, 0, 0);
    }
    EXPECT_EQ(blockBytes(image), before);
}

TEST_F(ColorAdjust, OkKeepsPreviewWithThePreDialogImageAsUndo) {
    DIBImage image;
    makeTrueColor(image, 5, 2, {{10, 20, 30}});
    const std::vector<std::uint8_t> before = blockBytes(image);
    AdjustSession session;
    ASSERT_TRUE(session.begin(image));
    ChannelTables curves;
    ApplyCurveAdjust(session, curves, BuildContrastTable, -64);
    session.finish(true);
    EXPECT_EQ(pixelAt(image, 4, 1), (Rgb{128, 128, 128}));
    EXPECT_EQ(image.UndoKind(), kUndoImage);
    image.Undo();
    EXPECT_EQ(blockBytes(image), before);
}

TEST_F(ColorAdjust, WithoutACopyEveryPixelMapsOntoItselfAndNoUndoIsKept) {
    ChannelTables curves;
    const std::vector<std::function<void(AdjustSession&)>> passes = {
        [&](AdjustSession& s) { ApplyGamma(s, curves, 50, -20, 120, false); },
        [&](AdjustSession& s) { ApplyHsvAdjust(s, 40, -10, 5); },
        [&](AdjustSession& s) { ApplyYCbCrAdjust(s, tables(), 10, -5, 3); },
        [&](AdjustSession& s) { ApplyCurveAdjust(s, curves, BuildContrastTable, 30); },
    };
    for (std::size_t p = 0; p < passes.size(); ++p) {
        DIBImage copied, inPlace;
        for (DIBImage* image : {&copied, &inPlace}) {
            makeTrueColor(*image, 37, 5, {{10, 20, 30}, {200, 100, 50}, {0, 0, 0}, {255, 254, 1}});
            AdjustSession session;
            // Without a copy there are no saved pixels to start from again, so each session makes
            // just one pass; a second would build on the result of the first.
            ASSERT_TRUE(image == &copied ? session.begin(*image) : session.beginWithoutCopy(*image));
            passes[p](session);
            session.finish(true);
        }
        EXPECT_EQ(blockBytes(inPlace), blockBytes(copied)) << "pass " << p;
        EXPECT_FALSE(inPlace.HasUndo()) << "pass " << p;
        EXPECT_FALSE(inPlace.IsLocked()) << "pass " << p;
    }
}

TEST_F(ColorAdjust, PaletteImagesChangeOnlyTheirColors) {
    const RGBQuad colors[3] = {{0, 0, 255, 0}, {255, 255, 255, 0}, {10, 20, 30, 0}};  // blue, green, red order
    DIBImage image;
    ASSERT_TRUE(image.Create(4, 2, false, colors, 3, 0));
    std::vector<std::uint8_t> indices;
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        for (int x = 0; x < 4; ++x)
            image.RowPtr(0)[x] = std::uint8_t(x % 3);
        indices.assign(image.BitsPtr(), image.BitsPtr() + image.ImageBytes());
    }

    AdjustSession session;
    ASSERT_TRUE(session.begin(image));
    ApplyColorBalance(session, 255, 0, 0);
    ApplyColorBalance(session, 0, 0, 1);  // from the saved colours again
    session.finish(true);
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        EXPECT_EQ(image.ColorsPtr()[0], (RGBQuad{1, 0, 255, 0}));
        // Red is still 30, so the +255 of the first call is gone; only blue moved, from 10 to 11.
        EXPECT_EQ(image.ColorsPtr()[2], (RGBQuad{11, 20, 30, 0}));
        EXPECT_EQ(std::vector<std::uint8_t>(image.BitsPtr(), image.BitsPtr() + image.ImageBytes()), indices);
    }
    // Only the colour table changed, so it is all the undo has to hold.
    EXPECT_EQ(image.UndoKind(), kUndoColors);
    image.Undo();
    EXPECT_EQ(image.PaletteHandle()[0], colors[0]);

    ASSERT_TRUE(GrayScale(image, tables()));
    EXPECT_EQ(image.PaletteHandle()[0], (RGBQuad{76, 76, 76, 0}));
    EXPECT_EQ(image.PaletteHandle()[1], (RGBQuad{255, 255, 255, 0}));
    EXPECT_EQ(image.UndoKind(), kUndoColors);
    image.Undo();
    ASSERT_TRUE(Negative(image, tables()));
    // The undo above matters: GrayScale had turned this entry grey, and Negative has to start from
    // red again.
    EXPECT_EQ(image.PaletteHandle()[0], (RGBQuad{102, 103, 255, 0}));
    EXPECT_FALSE(image.IsLocked());
}

TEST_F(ColorAdjust, GrayScaleAndNegativeInPlaceWithUndo) {
    DIBImage image;
    makeTrueColor(image, 3, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    const std::vector<std::uint8_t> before = blockBytes(image);
    ASSERT_TRUE(GrayScale(image, tables()));
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgb{76, 76, 76}));
    EXPECT_EQ(pixelAt(image, 1, 0), (Rgb{150, 150, 150}));
    EXPECT_EQ(pixelAt(image, 2, 0), (Rgb{29, 29, 29}));
    image.Undo();
    EXPECT_EQ(blockBytes(image), before);
    ASSERT_TRUE(Negative(image, tables()));
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgb{255, 103, 102}));

    // Without undo the operation still runs.
    image.SetUndoEnabled(false);
    ASSERT_TRUE(GrayScale(image, tables()));
    EXPECT_FALSE(image.HasUndo());

    DIBImage empty;
    EXPECT_FALSE(GrayScale(empty, tables()));
    EXPECT_EQ(fixture.host.messages.size(), 1u);
}

TEST_F(ColorAdjust, ChannelTablesMatchAPlainLookupAtEveryWidth) {
    std::mt19937 random(7);
    ChannelTables curves;
    for (int i = 0; i < 256; ++i) {
        curves.red[std::size_t(i)] = std::uint16_t(random() & 0xFFFF);  // only the low byte counts
        curves.green[std::size_t(i)] = std::uint16_t(255 - i);
        curves.blue[std::size_t(i)] = std::uint16_t(i / 2);
    }
    // Widths below four, exactly four, and one past a multiple of four cover rows with and without
    // leftover pixels, should a pass take pixels in groups.
    for (int w : {1, 3, 4, 5, 13}) {
        std::vector<Rgb> pixels;
        for (int i = 0; i < w * 2; ++i)
            pixels.push_back({int(random() & 255), int(random() & 255), int(random() & 255)});
        DIBImage image;
        makeTrueColor(image, w, 2, pixels);
        AdjustSession session;
        ASSERT_TRUE(session.begin(image));
        ApplyChannelTables(session, curves);
        session.finish(true);
        for (int i = 0; i < w * 2; ++i) {
            const Rgb& p = pixels[std::size_t(i)];
            EXPECT_EQ(pixelAt(image, i % w, i / w),
                      (Rgb{curves.red[std::size_t(p.r)] & 255, curves.green[std::size_t(p.g)], curves.blue[std::size_t(p.b)]}));
        }
    }
}

}  // namespace

namespace {
// The conversion written out with plain division, case by case.
Hsv plainRgbToHsv(int r, int g, int b) {
    // Greys have no hue, and d would be 0 below. Past this point the channels differ, so both d
    // and v are at least 1 and can divide.
    if (r == g && g == b)
        return {0, 0, r};
    // v is the largest channel, d its distance to the smallest and n the signed difference of the
    // other two. For (200, 100, 150) they are 200, 100 and -50 with base 360, so the hue is -30 +
    // 360 = 330. Ties fall to a later branch: r == g > b counts as green and gives -60 + 120 = 60.
    int v, d, n, base;
    if (r > g && g > b) v = r, d = r - b, n = g - b, base = 0;
    else if (r > g && r > b) v = r, d = r - g, n = g - b, base = 360;
    else if (r > g) v = b, d = b - g, n = r - g, base = 240;
    else if (r > b) v = g, d = g - b, n = b - r, base = 120;
    else if (g > b) v = g, d = g - r, n = b - r, base = 120;
    else v = b, d = b - r, n = r - g, base = 240;
    // Division truncates towards zero, so a negative n rounds the hue up: -1 * 60 / 7 is -8,
    // giving 352 from base 360. RgbToHsv must round the same way.
    int h = n * 60 / d + base;
    // Red above equal green and blue takes base 360 with n = 0 and must give 0.
    h = h < 0 ? h + 360 : h >= 360 ? h - 360 : h;
    // Adding half of v rounds to the nearest; a smallest channel of 0 gives 256, which is capped
    // at 255.
    return {h, std::min((d * 256 + (v >> 1)) / v, 255), v};
}

TEST(ColorConversions, HsvMatchesPlainDivision) {
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; ++b)
                ASSERT_EQ(RgbToHsv(r, g, b), plainRgbToHsv(r, g, b)) << r << "," << g << "," << b;
    // With the largest channel at 255, this runs each pair n <= d, hence each hue fraction n / d:
    // d = 3 and n = 1 give (255, 253, 252) and (253, 252, 255).
    for (int d = 1; d < 256; ++d)
        for (int n = 0; n <= d; ++n) {
            ASSERT_EQ(RgbToHsv(255, 255 - d + n, 255 - d), plainRgbToHsv(255, 255 - d + n, 255 - d));
            ASSERT_EQ(RgbToHsv(255 - d + n, 255 - d, 255), plainRgbToHsv(255 - d + n, 255 - d, 255));
        }
}
}  // namespace

namespace {
TEST(AdjustSessionStart, AnImageThatCannotBeLockedIsReported) {
    HostFixture fixture;
    DIBImage empty;
    AdjustSession session;
    EXPECT_FALSE(session.begin(empty));
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(fixture.host.lastText(), "Not enough memory !");
    ChannelTables curves;
    ApplyChannelTables(session, curves);  // nothing to do, and no crash
    // Finishing a session that never opened must not leave an undo behind, even with true.
    session.finish(true);
    EXPECT_FALSE(empty.HasUndo());
}
}  // namespace
