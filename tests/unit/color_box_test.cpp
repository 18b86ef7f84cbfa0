// What the colour step makes of HEIF's nclx box: a profile only where the box's primaries or
// transfer differ from sRGB's, and nothing made up for high dynamic range or unknown codes.

#include <gtest/gtest.h>

#include "core/color_profile.h"
#include "formats/color_box.h"

namespace {

ColorBox box(int primaries, int transfer) { return {.hasNclx = true, .primaries = primaries, .transfer = transfer}; }

TEST(ColorBox, OnlyColoursOtherThanSrgbMakeAProfile) {
    struct Case {
        const char* what;
        ColorBox box;
        bool profile, highDynamicRange;
    };
    const Case cases[] = {
        {"no box", ColorBox{}, false, false},
        {"sRGB", box(1, 13), false, false},
        {"unspecified", box(2, 2), false, false},
        {"Display P3", box(12, 13), true, false},
        {"BT.2020", box(9, 13), true, false},
        {"linear sRGB primaries", box(1, 8), true, false},
        {"PQ", box(9, 16), false, true},
        {"HLG", box(9, 18), false, true},
        {"unknown primaries", box(99, 13), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ColorBoxProfile made = profileForColorBox(c.box);
        EXPECT_EQ(made.highDynamicRange, c.highDynamicRange);
        ASSERT_EQ(!made.profile.empty(), c.profile);
        if (c.profile) {
            EXPECT_EQ(profileSpace(made.profile), ProfileSpace::Rgb);
            EXPECT_FALSE(isSrgbProfile(made.profile));
        }
    }
}

// Display P3's pure green is outside sRGB: it comes out clipped to sRGB's green, red lifted not.
TEST(ColorBox, DisplayP3GreenConvertsLikeTheStandardSays) {
    const ColorBoxProfile made = profileForColorBox(box(12, 13));
    std::string problem;
    const ColorTransform t = ColorTransform::toSrgb(made.profile, ColorInput::Bgr, ColorIntent::RelativeColorimetric, problem);
    ASSERT_TRUE(t) << problem;
    const std::uint8_t green[3] = {0, 255, 0};  // blue, green, red
    std::uint8_t out[3];
    t.apply(green, out, 1);
    EXPECT_EQ(out[1], 255);
    EXPECT_LE(out[0], 2);
    EXPECT_LE(out[2], 2);
    const std::uint8_t grey[3] = {128, 128, 128};  // same white, same curve: greys stay
    t.apply(grey, out, 1);
    for (std::uint8_t v : out)
        EXPECT_NEAR(v, 128, 1);
}

}  // namespace
