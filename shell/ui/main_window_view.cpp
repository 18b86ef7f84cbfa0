// The main window's view: the selection area drawn over it and the mouse that makes it, and
// the scrolling keys.
#include "formats/dispatch.h"
#include "services/progress.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/main_window_edit.h"
#include "shell/ui/selection_view.h"

void MainWindow::connectSelection() {
    selection_ = std::make_unique<ViewSelection>(program_.selection, *view_);
    view_->setSelection(selection_.get(), &program_.areaImage);
    view_->mouseAllowed = [this] {
        return !program_.mainImage.IsEmpty() && fileIoState(program_.engine, program_.mainImage) == IoState::Idle &&
               !fullScreen_ && !edit_->capturing() && isIdle();
    };
    // During any run a left click on the picture asks whether to stop it, as the progress
    // menu's item does (a slideshow's wait takes the click before it gets here).
    view_->leftClickTaken = [this] {
        if (!program_.run.isRunActive())
            return false;
        dispatch(kCmdCancelOperation);
        return true;
    };
    selection_->onCaption = [this](const QString& text) { setWindowTitle(text); };
    selection_->onCaptionRestored = [this] { updateTitle(); };
    selection_->onImageModified = [this] {
        files_.changed = true;
        updateTitle();
    };
    program_.selection.setThickFrame(program_.settings.ThickAreaFrame() != 0);
    program_.settings.onThickAreaFrame = [this](int thick) { program_.selection.setThickFrame(thick != 0); };
}

void MainWindow::scroll(int command) { view_->scrollByCommand(command); }

void MainWindow::pictureLoaded() {
    userSized_ = false;
    view_->forgetZoom();
    placeWindow();
    // The view's zoom only: the picture itself stays as it was read.
    if (program_.settings.FitLarge() && !program_.mainImage.IsEmpty() && placedScrolls_)
        view_->fitToWindow();
}
