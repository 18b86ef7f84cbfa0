/*
 * Splits a colour count into red, green and blue levels, then fills a table with every combination
 * of them, blue changing fastest.
 */
#include "core/uniform_palette.h"

int ChooseLevels(int n, int levels[3]) {
    // The general path would reach only 6 x 8 x 5 = 240 colours here.
    if (n == 256) {
        levels[0] = 8; levels[1] = 8; levels[2] = 4;
        return 256;
    }
    int r = 1;
    while ((r + 1) * (r + 1) * (r + 1) <= n)
        ++r;
    auto start = [&](int red, int green, int blue) { levels[0] = red; levels[1] = green; levels[2] = blue; };
    if (n < 12) start(2, 2, 2);
    else if (n < 18) start(2, 3, 2);
    else if (n < 24) start(3, 3, 2);
    else if (n < 27) start(3, 4, 2);
    else if (n < 36) start(3, 3, 3);
    else start(266 * r / 256, 355 * r / 256, 177 * r / 256);
    int total = levels[0] * levels[1] * levels[2];
    // Adds levels while the product still fits, trying blue first. For n = 64 the start is 4 x 5 x
    // 2 = 40; blue rises to 3, giving 60, and no further step fits.
    for (bool changed = true; changed;) {
        changed = false;
        for (int channel = 2; channel >= 0; --channel) {
            int raised = total / levels[channel] * (levels[channel] + 1);
            if (n >= raised) {
                ++levels[channel];
                total = raised;
                changed = true;
            }
        }
    }
    return total;
}

int MakeUniformPalette(RGBQuad* table, int n) {
    int levels[3];
    int total = ChooseLevels(n, levels);
    // Rounds to the nearest step from 0 to 255: 4 levels give 0, 85, 170, 255. Needs count of at
    // least 2, which ChooseLevels ensures.
    auto value = [](int j, int count) {
        return static_cast<std::uint8_t>((j * 255 + (count - 1) / 2) / (count - 1));
    };
    int i = 0;
    for (int ir = 0; ir < levels[0]; ++ir)
        for (int ig = 0; ig < levels[1]; ++ig)
            for (int ib = 0; ib < levels[2]; ++ib, ++i) {
                table[i].red = value(ir, levels[0]);
                table[i].green = value(ig, levels[1]);
                table[i].blue = value(ib, levels[2]);
                table[i].reserved = 0;
            }
    return total;
}
