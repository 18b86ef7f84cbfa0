// The Retouch menu's commands. The dialog commands run their dialog over a saved state of the
// image, which becomes the undo on OK and is put back on Cancel.
#include "shell/ui/main_window_retouch.h"

#include "core/ui/color_depth_dialog.h"
#include "retouch/adjustments.h"
#include "retouch/color_adjust.h"
#include "retouch/color_pickers.h"
#include "retouch/filter.h"
#include "retouch/ui/adjust_dialog.h"
#include "retouch/ui/color_pickers.h"
#include "retouch/ui/curves_dialog.h"
#include "retouch/ui/filter_dialog.h"
#include "services/messages.h"
#include "services/progress.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/main_window.h"

// Runs the colour and filter commands on the program's one main image. Each command checks that
// the image can take it before settling the selection, and changes pixels or palette after that.
// The previewing commands begin an AdjustSession, lend it to their dialog and end in
// runPreviewDialog, which keeps or reverts the session and then updates the window. Colour depth,
// GrayScale, Negative and the palette entry work without a session and report an edit themselves
// once their change succeeds.
RetouchMenu::RetouchMenu(MainWindow& window) : window_(window), program_(window.program()) {}

void RetouchMenu::runPreviewDialog(QDialog& dialog, DialogPlacement placement, AdjustSession& session) {
    const bool keep = runDialog(dialog, placement, &window_, program_.settings) == QDialog::Accepted;
    // The session is closed before the window hears of it: after Cancel the repaint would
    // otherwise draw the rejected preview.
    session.finish(keep);
    if (keep)
        window_.imageEdited(false);
    else
        window_.repaintNow();
    window_.refreshMenuState();
}

void RetouchMenu::adjust(int command) {
    DIBImage& image = program_.mainImage;
    const Adjustment* adjustment = adjustmentOfCommand(command);
    // Settling the selection is tested last, so a command that cannot run leaves the selection as
    // it was.
    if (image.IsEmpty() || !adjustment || !window_.settleSelection())
        return;
    AdjustSession session;
    if (!session.begin(image))
        return;
    // The dialog borrows the session, which is declared first and so outlives it; the callback
    // redraws the window behind the dialog.
    AdjustDialog dialog(&window_, *adjustment, session, program_.channelTables, program_.ycbcr, program_.settings,
                        [this] { window_.repaintNow(); });
    runPreviewDialog(dialog, DialogPlacement::Small, session);
}

void RetouchMenu::colorDepth() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty() || !window_.settleSelection())
        return;
    ColorDepthDialog dialog(&window_, "Color Depth", colorDepthPreset(program_.settings, !image.IsTrueColor()));
    if (runDialog(dialog, DialogPlacement::Big, &window_, program_.settings) != QDialog::Accepted)
        return;
    const int count = chosenCount(dialog.choice());
    if (!program_.engine.colorMapper) {
        reportNoMemory();
        return;
    }
    // Copied before ReduceColors alters the image in place. A failed copy does not stop the
    // reduction, which then sets no new undo; if the reduction fails, the copy is simply dropped.
    Block undo = image.Duplicate();
    if (!image.ReduceColors(*program_.engine.colorMapper, count, dialog.choice().dither, count == 16)) {
        reportNoMemory();
        return;
    }
    if (undo)
        image.SetUndoImage(std::move(undo));
    window_.imageEdited(false);
    window_.refreshMenuState();
}

void RetouchMenu::imageFilters() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty() || !filterApplies(image) || !window_.settleSelection())
        return;
    AdjustSession session;
    if (!session.begin(image))
        return;
    FilterDialog dialog(&window_, session, program_.settings, program_.currentFilter, [this] { window_.repaintNow(); });
    runPreviewDialog(dialog, DialogPlacement::Big, session);
}

// Two pickers in turn: the first chooses an entry of the palette, the second edits that entry's
// colour. A true colour image is turned away, and cancelling the first picker ends the command
// with nothing changed.
void RetouchMenu::paletteEntry() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty() || image.IsTrueColor() || !window_.settleSelection())
        return;
    const PickerPlace place{DialogPlacement::Small, &window_, program_.settings};
    int index = startingEntry(image.FillIndex(), image.NumColors());
    if (!PickPaletteEntry(&window_, place, image, index))
        return;
    // The colour table alone changes, without an undo of its own.
    if (PickColor24Entry(&window_, place, image, index, [this] { window_.repaintNow(); }))
        window_.imageEdited(false);
}

void RetouchMenu::interactiveRgb() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty() || !window_.settleSelection())
        return;
    AdjustSession session;
    if (!session.begin(image))
        return;
    CurvesDialog dialog(&window_, session, program_.channelTables, program_.evaluator, program_.curvePanel,
                        program_.settings, [this] { window_.repaintNow(); });
    runPreviewDialog(dialog, DialogPlacement::Big, session);
}

void RetouchMenu::grayScale() {
    // The order of the && chain matters: the conversion runs on a settled, non-empty image, and
    // its false result means no edit is reported.
    if (!program_.mainImage.IsEmpty() && window_.settleSelection() && GrayScale(program_.mainImage, program_.ycbcr))
        window_.imageEdited(false);
}

void RetouchMenu::negative() {
    if (!program_.mainImage.IsEmpty() && window_.settleSelection() && Negative(program_.mainImage, program_.ycbcr))
        window_.imageEdited(false);
}
