/*
 * Cuts a paste down to the part both images hold, then moves it row by row without changing pixel
 * values. clipPaste has to run first and return true, because copyRowsVerbatim checks no bounds
 * and works straight from the span. Comparing colour tables tells whether equal indices mean equal
 * colours in two palette images.
 */
#include "core/paste_rows.h"

#include <algorithm>

bool clipPaste(const DIBImage& destination, int x, int y, const DIBImage& source, Rect r, PasteSpan& span) {
    // A landing column of -3 skips three source columns: r.left grows by 3 and x becomes 0.
    if (x < 0) {
        r.left -= x;
        x = 0;
    }
    if (y < 0) {
        r.top -= y;
        y = 0;
    }
    // A rectangle reaching outside the source would read past its rows: move the landing
    // point along with the cut so the rest still lands where it would have.
    if (r.left < 0) {
        x -= r.left;
        r.left = 0;
    }
    if (r.top < 0) {
        y -= r.top;
        r.top = 0;
    }
    r.right = std::min(r.right, source.Width() - 1);
    r.bottom = std::min(r.bottom, source.Height() - 1);
    // The room left in the destination caps the far edges. With width 10, x = 7 and r.left = 0,
    // r.right is at most 0 + (10 - 7) - 1 = 2, which is three columns.
    r.right = std::min(r.right, r.left + (destination.Width() - x) - 1);
    r.bottom = std::min(r.bottom, r.top + (destination.Height() - y) - 1);
    if (r.isEmpty())
        return false;
    span = {x, y, r};
    return true;
}

void copyRowsVerbatim(DIBImage& destination, const DIBImage& source, const PasteSpan& span) {
    const int bpp = destination.BitCount() / 8;
    const std::size_t bytes = std::size_t(span.width()) * bpp;
    for (int k = 0; k < span.height(); ++k) {
        const std::uint8_t* in = source.RowPtr(span.source.top + k) + std::size_t(span.source.left) * bpp;
        std::uint8_t* out = destination.RowPtr(span.y + k) + std::size_t(span.x) * bpp;
        std::memmove(out, in, bytes);
    }
}

bool sameColorTables(const DIBImage& a, const DIBImage& b) {
    if (a.IsTrueColor() || b.IsTrueColor() || a.NumColors() != b.NumColors())
        return false;
    const ColorTable ta = colorTableOf(a), tb = colorTableOf(b);
    return std::memcmp(ta.entries, tb.entries, std::size_t(ta.count) * sizeof(RGBQuad)) == 0;
}

ColorTable colorTableOf(const DIBImage& image) {
    ColorTable table;
    table.count = image.NumColors();
    if (table.count > 0)
        image.GetColors(table.entries);
    return table;
}
