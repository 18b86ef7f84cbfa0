// Where a click on the palette-entry grid lands, and the swatch geometry.
#include <gtest/gtest.h>

#include "retouch/color_pickers.h"

TEST(PaletteGrid, ClicksSelectTheirCellOrAreIgnored) {
    const struct {
        int x, y, numColors, expected;
    } cases[] = {
        {0, 2, 256, 0},      {1, 5, 256, 0},        // left of the first swatch: column 0
        {320, 2, 256, 15},   {319, 40, 256, 31},    // the right edge is column 15
        {100, 1, 256, -1},   {-1, 10, 256, -1},     // above the first row, outside
        {321, 10, 256, -1},  {10, 321, 256, -1},
        {30, 30, 16, -1},    {30, 10, 16, 1},       // 16 colours: the rows below are empty
        {320, 320, 256, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paletteEntryAt(c.x, c.y, 320, 320, c.numColors), c.expected) << c.x << "," << c.y;
}

TEST(PaletteGrid, SwatchAndMarkerOfAnEntry) {
    const PickerRect s = paletteSwatchRect(17, 320, 160);  // row 1, column 1
    EXPECT_EQ(s.left, 22);
    EXPECT_EQ(s.top, 12);
    EXPECT_EQ(s.right, 38);
    EXPECT_EQ(s.bottom, 18);
    const PickerRect m = paletteMarkerRect(17, 320, 160);
    EXPECT_EQ(m.left, 20);
    EXPECT_EQ(m.top, 10);
    EXPECT_EQ(m.right, 39);
    EXPECT_EQ(m.bottom, 19);
}
