// The logical font made from a text record.
#include <gtest/gtest.h>

#include "retouch/text_overlay.h"

namespace {

// The height is -(points * dpi / 72), rounded to the nearest whole number: 10 points at 120 dpi
// give 16.67 and so -17, 4 points at 96 give 5.33 and so -5.
TEST(TextFont, HeightIsPointsAtTheScreenResolutionRounded) {
    struct Case { int points, dpi, height; } cases[] = {
        {10, 96, -13}, {12, 96, -16}, {9, 96, -12}, {10, 120, -17}, {72, 72, -72}, {4, 96, -5},
    };
    for (const auto& c : cases) {
        TextAttributes a;
        a.points = c.points;
        EXPECT_EQ(textFontSpec(a, c.dpi).height, c.height) << c.points << " pt at " << c.dpi;
    }
}

// The same record is converted twice, first untouched and then with its flags and face set, so the
// defaults and their change show side by side; bold turns weight 400 into 700.
TEST(TextFont, FlagsAndFaceCarryOver) {
    TextAttributes a;
    FontSpec plain = textFontSpec(a, 96);
    EXPECT_EQ(plain.weight, 400);
    EXPECT_EQ(plain.faceName, "system");
    EXPECT_EQ(plain.charSet, 1);
    EXPECT_EQ(plain.quality, 1);
    EXPECT_EQ(plain.pitchAndFamily, 2);
    EXPECT_FALSE(plain.italic || plain.underline || plain.strikeout);
    a.bold = a.italic = a.underline = a.strike = true;
    a.font = "DejaVu Serif";
    FontSpec styled = textFontSpec(a, 96);
    EXPECT_EQ(styled.weight, 700);
    EXPECT_TRUE(styled.italic && styled.underline && styled.strikeout);
    EXPECT_EQ(styled.faceName, "DejaVu Serif");
}

}  // namespace
