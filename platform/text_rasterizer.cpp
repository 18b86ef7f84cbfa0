/*
 * Keeps the current rasterizer in a pointer it does not own; installing returns the previous one
 * for restoring.
 */
#include "platform/text_rasterizer.h"

namespace {
TextRasterizer* installed = nullptr;
}

TextRasterizer* textRasterizer() { return installed; }

TextRasterizer* installTextRasterizer(TextRasterizer* rasterizer) {
    TextRasterizer* previous = installed;
    installed = rasterizer;
    return previous;
}
