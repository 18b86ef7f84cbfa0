/*
 * Matches colours to a palette by squared RGB distance in a linear search, either for one colour
 * or for a whole table at once, so that callers can then translate pixels by lookup.
 */
#include "core/palette.h"

int nearestPaletteIndex(const RGBQuad* entries, int count, std::uint8_t red, std::uint8_t green,
                        std::uint8_t blue) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        long dr = long(entries[i].red) - red, dg = long(entries[i].green) - green,
             db = long(entries[i].blue) - blue;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
            // An exact match cannot be beaten, and stopping keeps the lowest index.
            if (d == 0)
                break;
        }
    }
    return best;
}

void nearestIndexTable(const RGBQuad* colors, int count, const Palette& to, std::uint8_t table[256]) {
    for (int k = 0; k < 256; ++k)
        table[k] = k < count ? std::uint8_t(nearestPaletteIndex(to, colors[k].red, colors[k].green, colors[k].blue)) : 0;
}
