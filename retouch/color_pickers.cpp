#include "retouch/color_pickers.h"

PickerRect paletteSwatchRect(int k, int w, int h) {
    const int left = 2 + (k % 16) * w / 16, top = 2 + (k / 16) * h / 16;
    return {left, top, left + w / 16 - 4, top + h / 16 - 4};
}

PickerRect paletteMarkerRect(int k, int w, int h) {
    const int x0 = (k % 16) * w / 16, y0 = (k / 16) * h / 16;
    return {x0, y0, x0 + (w / 16 - 4) + 3, y0 + (h / 16 - 4) + 3};
}

int paletteEntryAt(int x, int y, int w, int h, int numColors) {
    if (w <= 0 || h <= 0 || x < 0 || x > w || y < 0 || y > h || y < 2)
        return -1;
    // Truncating toward zero: x of 0 or 1 still gives column 0, x = w column 15 (or 16 past it).
    const int column = (x - 2) * 16 / w, row = (y - 2) * 16 / h;
    if (column > 15 || row > 15)
        return -1;
    const int k = row * 16 + column;
    return k < numColors ? k : -1;
}
