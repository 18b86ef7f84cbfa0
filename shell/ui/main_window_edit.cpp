// The Edit menu of the main window: the selection area's window side, the size dialogs,
// Undo and the geometry commands through the edit commands, and the clipboard.
#include <QMenu>

#include "formats/dispatch.h"
#include "retouch/ui/size_dialogs.h"
#include "services/progress.h"
#include "shell/ui/desktop_clipboard.h"
#include "shell/ui/dialog_frame.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/selection_view.h"

// Needs view_ to exist and the pop-ups to be built already, since the menu hook at the end is
// skipped without them. The edit, clipboard and settling methods below dereference what is created
// here, so none of them may run earlier.
void MainWindow::connectSelection() {
    selection_ = std::make_unique<ViewSelection>(program_.selection, *view_);
    view_->setSelection(selection_.get(), &program_.areaImage);
    // Evaluated each time the view asks, so the mouse is shut out of the selection while no image
    // is loaded, a file is being read or written, the full-screen view is open or a capture is
    // running.
    view_->mouseAllowed = [this] {
        return !program_.mainImage.IsEmpty() && fileIoState(program_.mainImage) == IoState::Idle && !fullScreen_ &&
               !capturing_ && isIdle();
    };
    selection_->onCaption = [this](const QString& text) { setWindowTitle(text); };
    selection_->onCaptionRestored = [this] { updateTitle(); };
    selection_->onImageModified = [this] {
        files_.changed = true;
        updateTitle();
    };
    // Applies the stored setting once; the callback on the next line carries later changes over.
    program_.selection.setThickFrame(program_.settings.ThickAreaFrame() != 0);
    program_.settings.onThickAreaFrame = [this](int thick) { program_.selection.setThickFrame(thick != 0); };
    commands_.settleSelection = [this] { return program_.selection.settleDetachedArea(true); };
    edits_ = std::make_unique<EditCommands>(program_, *this);
    clipboard_ = std::make_unique<DesktopClipboard>();
    if (popups_.size() > 1)
        connect(popups_[1], &QMenu::aboutToShow, this, [this] {
            // The clipboard is looked at afresh before the menu state is worked out, so the items
            // are set from its present content each time the pop-up opens.
            clipboard_->refresh();
            refreshMenuState();
        });
}

bool MainWindow::settleSelection() { return program_.selection.settleDetachedArea(true); }

// The width and height passed in are the dialog's starting values and are overwritten on OK alone,
// so after Cancel the caller still has its own numbers. Without redimension the area flag has no
// effect on the caption.
bool MainWindow::askSize(bool redimension, bool area, int& width, int& height) {
    const QString caption = !redimension ? "New Image" : area ? "Redimension Area" : "Redimension Image";
    SizeDialog dialog(this, caption, {width, height});
    if (runDialog(dialog, DialogPlacement::Small, this, program_.settings) != QDialog::Accepted)
        return false;
    width = dialog.size().width;
    height = dialog.size().height;
    return true;
}

// The present size goes in through width0 and height0; the two references are pure results and
// stay unset on Cancel.
bool MainWindow::askResize(bool area, int width0, int height0, int& width, int& height) {
    ResizeDialog dialog(this, area, {width0, height0});
    if (runDialog(dialog, DialogPlacement::Small, this, program_.settings) != QDialog::Accepted)
        return false;
    width = dialog.size().width;
    height = dialog.size().height;
    return true;
}

void MainWindow::mainImageChanged(bool sizeChanged, bool modified) {
    // The flag is raised here but not lowered: an unmodified change keeps an earlier unsaved mark.
    if (modified)
        files_.changed = true;
    if (sizeChanged)
        placeWindow();
    else
        redrawMain();
    updateTitle();
}

void MainWindow::mainImageUntitled(bool modified) {
    files_.setTitleFile("UNTITLED");
    // Assigned outright, unlike in mainImageChanged(), so an unmodified untitled image also clears
    // the mark left by the previous one.
    files_.changed = modified;
    placeWindow();
    updateTitle();
}

void MainWindow::undoCommand() { edits_->undo(); }
void MainWindow::flipCommand(bool horizontal) { edits_->flip(horizontal); }
void MainWindow::rotateCommand(bool clockwise) { edits_->rotate(clockwise); }

void MainWindow::cutCommand() { edits_->cut(*clipboard_); }
void MainWindow::copyCommand() { edits_->copy(*clipboard_); }
void MainWindow::pasteCommand() { edits_->paste(*clipboard_); }
