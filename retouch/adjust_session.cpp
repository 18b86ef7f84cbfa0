/*
 * Opens and closes one adjustment of an image. open locks the image, saves its pixels or its
 * colour table, and sets the pointers that previews read and write through; finish turns the saved
 * state into undo or puts it back, then clears them. A session still open when it is destroyed or
 * opened again is cancelled.
 */
#include "retouch/adjust_session.h"

#include <algorithm>
#include <iterator>

#include "services/messages.h"
#include "services/progress.h"

AdjustSession::~AdjustSession() {
    if (isOpen())
        finish(false);
}

bool AdjustSession::begin(DIBImage& image) { return open(image, true); }

bool AdjustSession::beginWithoutCopy(DIBImage& image) { return open(image, false); }

bool AdjustSession::open(DIBImage& image, bool copy) {
    if (isOpen())
        finish(false);
    lock_.emplace(image);
    if (!*lock_) {
        lock_.reset();
        reportNoMemory();
        return false;
    }
    trueColor_ = image.IsTrueColor();
    if (trueColor_) {
        if (copy) {
            beginWaitCursor();
            saved_ = image.Duplicate();
            endWaitCursor();
            if (!saved_) {
                lock_.reset();
                reportNoMemory();
                return false;
            }
        }
        image.GetSize(width_, height_);
        stride_ = image.RowBytes();
        bits_ = image.BitsPtr();
        // The copy is of the whole block, so its pixels start at the same offset as in the image's
        // block.
        sourceBits_ = copy ? saved_.data() + (image.BitsPtr() - image.BlockPtr()) : bits_;
    } else {
        // Entries that GetColors does not fill are then zero, not colours of an earlier session.
        std::fill(std::begin(savedColors_), std::end(savedColors_), RGBQuad{});
        image.GetColors(savedColors_);
        numColors_ = image.NumColors();
        colors_ = image.ColorsPtr();
    }
    // Set last, so a failed open leaves isOpen false.
    image_ = &image;
    return true;
}

void AdjustSession::finish(bool keep) {
    if (!isOpen())
        return;
    DIBImage& image = *image_;
    image_ = nullptr;
    if (trueColor_) {
        lock_.reset();
        // Without a copy there is nothing to undo to, nor to put back.
        if (saved_) {
            if (keep)
                image.SetUndoImage(std::move(saved_));
            else
                image.SetHandle(std::move(saved_));
        }
    } else {
        if (keep) {
            image.SaveColorsForUndo(reinterpret_cast<const std::uint8_t*>(savedColors_));
        } else {
            // The table is put back while the lock is held; the palette is rebuilt only after its
            // release.
            image.SetColors(savedColors_);
        }
        lock_.reset();
        if (!keep)
            image.RebuildPalette();
    }
    saved_.Free();
    sourceBits_ = nullptr;
    bits_ = nullptr;
    colors_ = nullptr;
}
