#pragma once
// The clipping of a paste and the verbatim copy of rows between images of one layout.
// Kept apart from Paste itself so that the canvas operations, which always paste between
// images of identical colours, need no colour mapper.

#include <cstdint>

#include "core/dibimage.h"

// Where a paste lands once clipped: destination picture row y + k takes source picture
// row source.top + k, columns likewise.
struct PasteSpan {
    int x = 0, y = 0;
    Rect source;
    int width() const { return source.width(); }
    int height() const { return source.height(); }
};

// Clips a paste of source rectangle r at (x, y) to both images. False when nothing remains.
bool clipPaste(const DIBImage& destination, int x, int y, const DIBImage& source, Rect r, PasteSpan& span);

// Copies the span byte for byte; both images are locked and have the same bit count.
void copyRowsVerbatim(DIBImage& destination, const DIBImage& source, const PasteSpan& span);

// True when both are palette images with the same count and the same table bytes.
bool sameColorTables(const DIBImage& a, const DIBImage& b);

// The colour table of a palette image as 256 entries, zero past its count.
struct ColorTable {
    RGBQuad entries[256] = {};
    int count = 0;
};
ColorTable colorTableOf(const DIBImage& image);
