// Changes of canvas: Redimension, RedimensionToRect and CopyRegionFrom. Each pastes between
// images of the same depth and colours, so the rows are copied as they are.
#include "core/dibimage.h"
#include "core/paste_rows.h"

namespace {

// Both images locked, same depth and colours.
void pasteSameLayout(DIBImage& destination, int x, int y, const DIBImage& source, const Rect& r) {
    PasteSpan span;
    if (clipPaste(destination, x, y, source, r, span))
        copyRowsVerbatim(destination, source, span);
}

}  // namespace

bool DIBImage::Redimension(int width, int height) { return RedimensionToRect({0, 0, width - 1, height - 1}); }

bool DIBImage::RedimensionToRect(const Rect& rect) {
    if (!Lock())
        return false;
    DIBImage temp(FillColor());
    const bool ok = temp.Create(rect.width(), rect.height(), IsTrueColor(), ColorsPtr(), NumColors(), fillIndex);
    DropUndo();
    if (!ok || !temp.Lock()) {
        Unlock();
        return false;
    }
    pasteSameLayout(temp, 0, 0, *this, {rect.left, rect.top, Width() - 1, Height() - 1});
    temp.Unlock();
    Unlock();
    ReplaceKeepingUndo(temp);
    return true;
}

bool DIBImage::CopyRegionFrom(const DIBImage& source, const Rect& rect) {
    if (&source == this) {
        // Clearing this image first would lose the source.
        DIBImage copy(FillColor());
        return copy.CopyFrom(source) ? CopyRegionFrom(copy, rect) : (Clear(), false);
    }
    DIBImage& src = const_cast<DIBImage&>(source);
    Clear();
    if (!src.Lock())
        return false;
    bool ok = Create(rect.width(), rect.height(), src.IsTrueColor(), src.ColorsPtr(), src.NumColors(),
                     src.FillIndex()) && Lock();
    if (ok) {
        pasteSameLayout(*this, 0, 0, src, rect);
        Unlock();
    } else {
        Clear();
    }
    src.Unlock();
    return ok;
}
