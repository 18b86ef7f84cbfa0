#pragma once
// The geometry of the palette-entry grid: 16 x 16 cells over the grid control's client
// rectangle, each with a swatch inset by 2, and which entry a click lands on.

struct PickerRect {
    int left, top, right, bottom;
};

// The swatch of entry k in a grid of w x h pixels.
PickerRect paletteSwatchRect(int k, int w, int h);
// The marker around entry k (drawn twice it is gone).
PickerRect paletteMarkerRect(int k, int w, int h);
// The entry a click at (x, y) of the grid selects, or -1 when the click is ignored (outside the
// grid, above its first row, or past the last colour).
int paletteEntryAt(int x, int y, int w, int h, int numColors);
// A starting index of the pickers: one outside the colour table becomes 0.
inline int startingEntry(int index, int numColors) { return index < 0 || index >= numColors ? 0 : index; }
