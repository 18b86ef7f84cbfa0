// Changes of canvas: Redimension, RedimensionToRect and CopyRegionFrom. Each pastes between
// images of the same depth and colours, so the rows are copied as they are.
#include "core/dibimage.h"
#include "core/image_lock.h"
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
    // A rectangle inside the picture is a crop, which a JPEG source can follow.
    const bool crop = rect.left >= 0 && rect.top >= 0 && rect.right < Width() && rect.bottom < Height();
    const bool wasSource = crop && jpegSourceStillHolds(*this);
    if (!redimensionPixels(rect))
        return false;
    noteCrop(*this, wasSource, rect);
    return true;
}

bool DIBImage::redimensionPixels(const Rect& rect) {
    ImageLock lock(*this);
    if (!lock)
        return false;
    DIBImage temp(FillColor());
    const bool ok = temp.Create(rect.width(), rect.height(), IsTrueColor(), ColorsPtr(), NumColors(), fillIndex_);
    DropUndo();
    if (!ok)
        return false;
    {
        ImageLock tempLock(temp);
        if (!tempLock)
            return false;
        pasteSameLayout(temp, 0, 0, *this, {rect.left, rect.top, Width() - 1, Height() - 1});
    }
    lock.release();
    ReplaceKeepingUndo(temp);
    return true;
}

bool DIBImage::CopyRegionFrom(const DIBImage& source, const Rect& rect) {
    if (&source == this) {
        // Clearing this image first would lose the source.
        DIBImage copy(FillColor());
        return copy.CopyFrom(source) ? CopyRegionFrom(copy, rect) : (Clear(), false);
    }
    Clear();
    ImageLock sourceLock(source);
    if (!sourceLock)
        return false;
    const bool created = Create(rect.width(), rect.height(), source.IsTrueColor(), source.ColorsPtr(),
                                source.NumColors(), source.FillIndex());
    ImageLock lock(*this);
    if (!created || !lock) {
        lock.release();
        Clear();
        return false;
    }
    pasteSameLayout(*this, 0, 0, source, rect);
    return true;
}
