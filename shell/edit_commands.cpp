/*
 * Carries out edit operations on either the main image or the selection area, asking the user
 * through EditUi and moving pictures through ClipboardPort. The geometry commands settle any size
 * question first, let target() pick the image and detach the area if needed, then set the new
 * frame or tell the window. Pasted pictures enter through insertImage, which fits them to the main
 * image's colours with matchMainColors. The commands share the program's main image, area image
 * and selection, so a frame, size or state needed later is read before the call that changes it.
 */
#include "shell/edit_commands.h"

#include "core/uniform_palette.h"
#include "services/messages.h"
#include "shell/program_state.h"

namespace {
// The palette entry nearest to a colour (blue in the low byte), the lowest on ties.
int nearestIndex(const RGBQuad* colors, int count, std::uint32_t bgr0) {
    const int b = bgr0 & 0xFF, g = (bgr0 >> 8) & 0xFF, r = (bgr0 >> 16) & 0xFF;
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        // Squared distance over the three guns, unweighted: a colour off by 3 in red and 4 in blue
        // scores 9 + 16 = 25.
        const long d = long(colors[i].red - r) * (colors[i].red - r) + long(colors[i].green - g) * (colors[i].green - g) +
                       long(colors[i].blue - b) * (colors[i].blue - b);
        // The negative start value lets entry 0 win the first round, and the strict comparison
        // keeps the lower index on equal distances. With count 0 the answer is 0.
        if (bestDistance < 0 || d < bestDistance)
            best = i, bestDistance = d;
    }
    return best;
}

// The main image as it was before a command that changes it in place: kept as the undo copy
// once the command has worked. Without memory for the copy the older undo copy is dropped, so
// Undo never goes back past the command.
class UndoCopy {
public:
    UndoCopy(DIBImage& image, bool wanted) : image_(image), wanted_(wanted) {
        // The copy has to be taken before the command touches the pixels. With undo switched off
        // copy_ stays empty, and keep() then drops the undo.
        if (wanted_ && image_.UndoEnabled())
            copy_ = image_.Duplicate();
    }
    // To be called only after the command has succeeded. Without the call the copy goes away with
    // this object and the image's undo is not touched.
    void keep() {
        if (!wanted_)
            return;
        if (copy_)
            image_.SetUndoImage(std::move(copy_));
        else
            image_.DropUndo();
    }

private:
    DIBImage& image_;
    bool wanted_;
    Block copy_;
};
}  // namespace

// Edges are inclusive, so the width is right - left + 1. The 100 x 50 frame {10, 20, 109, 69} has
// its centre at (59, 44), c = 50 and d = 24, and becomes {35, -6, 84, 93}, which is 50 x 100.
// Coordinates may turn negative.
Rect rotatedFrame(const Rect& f) {
    const int cx = (f.left + f.right) / 2, cy = (f.top + f.bottom) / 2;
    const int c = (f.right - f.left + 1) / 2, d = (f.bottom - f.top) / 2;
    return {cx - d, cy - c, cx - d + (f.bottom - f.top), cy - c + (f.right - f.left)};
}

EditCommands::EditCommands(ProgramState& program, EditUi& ui) : program_(program), ui_(ui) {}

DIBImage* EditCommands::target() {
    Selection& selection = program_.selection;
    if (!selection.exists())
        return &program_.mainImage;
    if (!selection.isDetached() && !selection.detachArea(false))
        return nullptr;
    return &program_.areaImage;
}

void EditCommands::newImage() {
    if (!ui_.askSaveChanges())
        return;
    DIBImage& image = program_.mainImage;
    int width = image.IsEmpty() ? 640 : image.Width();
    int height = image.IsEmpty() ? 480 : image.Height();
    if (!ui_.askSize(false, false, width, height))
        return;
    // The display class alone decides the kind of image: true colour without a palette, otherwise
    // a uniform palette of the size set in the settings.
    const bool trueColor = program_.settings.displayClass() == DisplayClass::TrueColour;
    RGBQuad colors[256] = {};
    int count = 0;
    if (!trueColor)
        count = MakeUniformPalette(colors, program_.settings.NColorsCreatePal());
    image.Clear();
    // A palette image is filled by index, so the fill colour is first looked up in the palette
    // just built; CreateFilled below then takes that index.
    if (!trueColor)
        image.SetFillIndex(nearestIndex(colors, count, image.FillColor()));
    // A failure still goes on to mainImageUntitled: the old image is already gone, and the window
    // must learn that.
    if (!image.CreateFilled(width, height, trueColor, trueColor ? nullptr : colors, count, image.FillIndex())) {
        image.Clear();
        reportNoMemory();
    }
    ui_.mainImageUntitled(false);
}

void EditCommands::resize() {
    Selection& selection = program_.selection;
    DIBImage& main = program_.mainImage;
    const bool area = selection.exists();
    const Rect frame = selection.frame();
    const int width0 = area ? frame.width() : main.Width(), height0 = area ? frame.height() : main.Height();
    int width = width0, height = height0;
    if (!ui_.askResize(area, width0, height0, width, height))
        return;
    // Detaching waits until the dialog is accepted, so cancelling leaves the selection as it was.
    DIBImage* image = target();
    if (!image)
        return;
    if (!image->Resize(width, height)) {
        reportNoMemory();
        return;
    }
    if (area)
        selection.setFrame({0, 0, width - 1, height - 1});
    else
        ui_.mainImageChanged(true, true);
}

void EditCommands::redimension() {
    Selection& selection = program_.selection;
    DIBImage& main = program_.mainImage;
    const bool area = selection.exists();
    const Rect frame = selection.frame();
    int width = area ? frame.width() : main.Width(), height = area ? frame.height() : main.Height();
    if (!ui_.askSize(true, area, width, height))
        return;
    DIBImage* image = target();
    if (!image)
        return;
    if (!image->Redimension(width, height)) {
        reportNoMemory();
        return;
    }
    // The area keeps its top left corner and grows or shrinks to the right and downwards; at (10,
    // 20) a new size of 30 x 40 gives {10, 20, 39, 59}.
    if (area)
        selection.setFrame({frame.left, frame.top, frame.left + width - 1, frame.top + height - 1});
    else
        ui_.mainImageChanged(true, true);
}

void EditCommands::crop() {
    Selection& selection = program_.selection;
    // cropping_ turns away a second crop that arrives while one is still running. It is cleared at
    // the end on the failed path too, or no later crop would run.
    if (cropping_ || !selection.exists())
        return;
    cropping_ = true;
    // An area taken straight from its frame is a crop a JPEG source can follow; a moved or
    // changed one is not.
    const Rect frame = selection.frame();
    // Must be worked out before detachArea makes the area detached and ReplaceKeepingUndo
    // exchanges the main image it asks about.
    const bool wasSource = !selection.isDetached() && jpegSourceStillHolds(program_.mainImage);
    if (selection.isDetached() || selection.detachArea(false)) {
        // The old main image becomes the undo copy, the area the new main image.
        program_.mainImage.ReplaceKeepingUndo(program_.areaImage);
        noteCrop(program_.mainImage, wasSource, frame);
        selection.cancelSelection();
        program_.areaImage.Clear();
        ui_.mainImageChanged(true, true);
    }
    cropping_ = false;
}

void EditCommands::flip(bool horizontal) {
    DIBImage* image = target();
    if (!image)
        return;
    // Only the main image gets an undo copy; changes to the area are made without one.
    UndoCopy before(*image, image == &program_.mainImage);
    if (!(horizontal ? image->FlipHorizontal() : image->FlipVertical())) {
        reportNoMemory();
        return;
    }
    before.keep();
    // A flip keeps the size, so the area's frame is set again unchanged and the window is told of
    // no size change.
    if (image == &program_.areaImage)
        program_.selection.setFrame(program_.selection.frame());
    else
        ui_.mainImageChanged(false, true);
}

void EditCommands::rotate(bool clockwise) {
    DIBImage* image = target();
    if (!image)
        return;
    const bool area = image == &program_.areaImage;
    UndoCopy before(*image, !area);
    if (!image->Rotate(clockwise)) {
        reportNoMemory();
        // Unlike a failed flip or resize, a failed turn gives up the area; the main image stays in
        // place.
        if (area)
            program_.selection.undefine();
        return;
    }
    before.keep();
    if (area)
        program_.selection.setFrame(rotatedFrame(program_.selection.frame()));
    else
        ui_.mainImageChanged(true, true);
}

void EditCommands::undo() {
    DIBImage& image = program_.mainImage;
    if (!image.HasUndo())
        return;
    // Size and undo kind describe the state before the step, so both are read ahead of Undo(). The
    // old size then shows whether the window has to follow a new one.
    const int width = image.Width(), height = image.Height();
    const bool wholeImage = image.UndoKind() == kUndoImage;
    image.Undo();
    if (wholeImage)
        program_.selection.imageUndone();
    ui_.mainImageChanged(width != image.Width() || height != image.Height(), true);
}

void EditCommands::undefine() { program_.selection.undefine(); }

void EditCommands::apply() {
    if (program_.selection.isDetached())
        program_.selection.applyArea();
}

// ---- Clipboard ----

void EditCommands::copy(ClipboardPort& clipboard) {
    Selection& selection = program_.selection;
    if (!selection.exists()) {
        if (!clipboard.put(program_.mainImage, program_.settings.CopyClipbdFmt()))
            reportNoMemory();
        return;
    }
    // Remembers whether this call did the detaching. If so, the pixels are dropped again at the
    // end, also after a failed put, so that copying leaves an attached selection attached.
    const bool detachedHere = !selection.isDetached();
    if (detachedHere && !selection.detachArea(false))
        return;
    if (!clipboard.put(program_.areaImage, program_.settings.CopyClipbdFmt()))
        reportNoMemory();
    if (detachedHere)
        selection.dropDetachedPixels();
}

void EditCommands::cut(ClipboardPort& clipboard) {
    Selection& selection = program_.selection;
    if (!selection.exists()) {
        // The image is deleted only once the clipboard has taken it. With no selection,
        // deleteImage goes straight to clearing the main image, which keeps it for Undo.
        if (!clipboard.put(program_.mainImage, program_.settings.CopyClipbdFmt())) {
            reportNoMemory();
            return;
        }
        deleteImage();
        return;
    }
    // The argument true differs from the false used by copy: here the place the area came from is
    // to be left in the background colour.
    if (!selection.isDetached() && !selection.detachArea(true))
        return;
    if (!clipboard.put(program_.areaImage, program_.settings.CopyClipbdFmt()))
        reportNoMemory();
    selection.undefine();
}

void EditCommands::eraseArea() {
    Selection& selection = program_.selection;
    if (!selection.exists() || (!selection.isDetached() && !selection.detachArea(true)))
        return;
    selection.undefine();
}

void EditCommands::paste(ClipboardPort& clipboard) {
    DIBImage incoming;
    if (!clipboard.take(incoming) || incoming.IsEmpty())
        return;
    insertImage(incoming, true);
}

void EditCommands::deleteImage() {
    Selection& selection = program_.selection;
    if (selection.exists()) {
        selection.undefine();
        return;
    }
    // The picture stays as the undo copy, so Undo brings it back.
    program_.mainImage.ClearKeepingUndo();
    ui_.mainImageUntitled(false);
}

void EditCommands::matchMainColors() {
    DIBImage& main = program_.mainImage;
    DIBImage& area = program_.areaImage;
    const PasteOptions options = program_.settings.pasteOptions();
    bool ok = true;
    // A true colour main image can take any colours, so an area that is already true colour needs
    // no work. A palette main image forces the area onto its own entries, even if the area has a
    // palette already.
    if (main.IsTrueColor()) {
        if (!area.IsTrueColor())
            ok = area.ReduceColors(program_.colorMapper, 0, false, false);
    } else {
        RGBQuad colors[256];
        main.GetColors(colors);
        ok = area.MapToPalette(program_.colorMapper, main.NumColors(), options.dither, colors);
    }
    // An empty area is how callers learn of the failure. The message has been given here, so they
    // only test IsEmpty() and must not report again.
    if (!ok) {
        area.Clear();
        reportNoMemory();
    }
}

void EditCommands::insertImage(DIBImage& image, bool scaled) {
    Selection& selection = program_.selection;
    DIBImage& main = program_.mainImage;
    DIBImage& area = program_.areaImage;
    if (main.IsEmpty()) {
        // The handle is taken out of the caller's image, so that image no longer holds the picture
        // after any of the three ways in.
        main.SetHandle(image.TakeHandle());
        main.RebuildPalette();
        ui_.mainImageUntitled(true);
        return;
    }
    if (selection.exists()) {
        if (!selection.isDetached() && !selection.detachArea(false))
            return;
        // Read before the area's picture is exchanged, because the new frame starts from this
        // corner.
        const Rect frame = selection.frame();
        area.SetHandle(image.TakeHandle());
        // The new image takes the selection's size.
        if (scaled && !area.Resize(frame.width(), frame.height())) {
            reportNoMemory();
            selection.undefine();
            return;
        }
        matchMainColors();
        if (area.IsEmpty()) {
            selection.undefine();
            return;
        }
        // The size comes from the area itself, which covers the unscaled case: a 300 x 200 picture
        // over a selection at (10, 20) gives {10, 20, 309, 219}.
        selection.setFrame({frame.left, frame.top, frame.left + area.Width() - 1, frame.top + area.Height() - 1});
        return;
    }
    area.SetHandle(image.TakeHandle());
    matchMainColors();
    if (!area.IsEmpty())
        selection.showPastedArea();
}
