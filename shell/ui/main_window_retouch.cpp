// The Retouch menu's dialog commands: each runs its dialog over a saved state of the image,
// which becomes the undo on OK and is put back on Cancel.
#include "core/ui/color_depth_dialog.h"
#include "formats/ui/jpeg_options_dialog.h"
#include "retouch/filter.h"
#include "retouch/color_pickers.h"
#include "retouch/ui/adjust_dialog.h"
#include "retouch/ui/add_text_dialog.h"
#include "retouch/ui/color_pickers.h"
#include "retouch/ui/curves_dialog.h"
#include "retouch/ui/filter_dialog.h"
#include "services/messages.h"
#include "services/progress.h"
#include "shell/ui/dialog_frame.h"
#include "shell/ui/main_window.h"
#include "shell/ui/selection_view.h"

void MainWindow::runPreviewDialog(QDialog& dialog, DialogPlacement placement, AdjustSession& session) {
    const bool keep = runDialog(dialog, placement, this, program_.settings) == QDialog::Accepted;
    session.finish(keep);
    if (keep)
        imageEdited(false);
    else
        repaintNow();
    refreshMenuState();
}

void MainWindow::adjustCommand(int command) {
    DIBImage& image = program_.mainImage;
    const Adjustment* adjustment = adjustmentOfCommand(command);
    if (image.IsEmpty() || !adjustment || !settleSelection())
        return;
    AdjustSession session;
    if (!session.begin(image))
        return;
    AdjustDialog dialog(this, *adjustment, session, program_.channelTables, program_.ycbcr, program_.settings,
                        [this] { repaintNow(); });
    runPreviewDialog(dialog, DialogPlacement::Small, session);
}

void MainWindow::colorDepthCommand() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty() || !settleSelection())
        return;
    ColorDepthDialog dialog(this, "Color Depth", colorDepthPreset(program_.settings, !image.IsTrueColor()));
    if (runDialog(dialog, DialogPlacement::Small, this, program_.settings) != QDialog::Accepted)
        return;
    const int count = chosenCount(dialog.choice());
    if (!program_.engine.colorMapper) {
        reportNoMemory();
        return;
    }
    Block undo = image.Duplicate();
    if (!image.ReduceColors(*program_.engine.colorMapper, count, dialog.choice().dither, count == 16)) {
        reportNoMemory();
        return;
    }
    if (undo)
        image.SetUndoImage(std::move(undo));
    imageEdited(false);
    refreshMenuState();
}

void MainWindow::quantizingCommand() {
    ColorDepthDialog dialog(this, "Quantizing Options", quantizingPreset(program_.settings));
    if (runDialog(dialog, DialogPlacement::Small, this, program_.settings) == QDialog::Accepted)
        storeQuantizing(program_.settings, dialog.choice());
}

void MainWindow::jpegOptionsCommand() {
    JpegOptionsDialog dialog(this, jpegOptionsFrom(program_.settings));
    if (runDialog(dialog, DialogPlacement::Small, this, program_.settings) == QDialog::Accepted)
        storeJpegOptions(program_.settings, dialog.state());
}

void MainWindow::filterCommand() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty() || !filterApplies(image) || !settleSelection())
        return;
    AdjustSession session;
    if (!session.begin(image))
        return;
    FilterDialog dialog(this, session, program_.settings, program_.currentFilter, [this] { repaintNow(); });
    runPreviewDialog(dialog, DialogPlacement::Big, session);
}

void MainWindow::paletteEntryCommand() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty() || image.IsTrueColor() || !settleSelection())
        return;
    const PickerPlace place{DialogPlacement::Small, this, program_.settings};
    int index = startingEntry(image.FillIndex(), image.NumColors());
    if (!PickPaletteEntry(this, place, image, index))
        return;
    // The colour table alone changes, without an undo of its own.
    if (PickColor24Entry(this, place, image, index, [this] { repaintNow(); }))
        imageEdited(false);
}

void MainWindow::backgroundColorCommand() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty())
        return;
    const PickerPlace place{DialogPlacement::Small, this, program_.settings};
    if (image.IsTrueColor()) {
        std::uint32_t color = image.FillColor();
        if (PickColor24(this, place, color)) {
            image.SetFillColor(color);
            program_.settings.setBackgroundColor(color);
        }
        return;
    }
    int index = startingEntry(image.FillIndex(), image.NumColors());
    if (PickPaletteEntry(this, place, image, index))
        image.SetFillIndex(index);
}

void MainWindow::curvesCommand() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty() || !settleSelection())
        return;
    AdjustSession session;
    if (!session.begin(image))
        return;
    CurvesDialog dialog(this, session, program_.channelTables, program_.evaluator, program_.curvePanel,
                        program_.settings, [this] { repaintNow(); });
    runPreviewDialog(dialog, DialogPlacement::Big, session);
}

// The text goes into a floating area over the selection's frame (or the top-left corner),
// which the user then drags and applies like any detached area, whichever way the dialog ends.
void MainWindow::addTextCommand() {
    DIBImage& image = program_.mainImage;
    Selection& selection = program_.selection;
    if (image.IsEmpty())
        return;
    const bool framed = selection.exists();
    const Rect frame = selection.frame();
    if (!settleSelection())
        return;
    const Rect rect = addTextRectangle(framed ? &frame : nullptr, image.Width(), image.Height());
    TextArea area(image, program_.areaImage);
    beginWaitCursor();
    const bool taken = area.take(rect);
    endWaitCursor();
    if (!taken) {
        reportNoMemory();
        return;
    }
    selection.showDetachedArea(rect);
    refreshMenuState();
    const auto repaintArea = [this] {
        viewSelection()->invalidate(program_.selection.areaWindowBox());
        viewSelection()->updateNow();
    };
    AddTextDialog dialog(this,
                         {image, area, program_.fonts(), program_.settings,
                          {DialogPlacement::NotPlaced, this, program_.settings}, repaintArea,
                          [this](const Rect& r) { program_.selection.setFrame(r); }},
                         rect);
    runDialog(dialog, DialogPlacement::Big, this, program_.settings);
    refreshMenuState();
}
