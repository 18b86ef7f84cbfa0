// The main window's side of the toolbar: start-up, greying while busy, the refresh after
// every command.
#include "shell/ui/main_window.h"
#include "shell/ui/toolbar.h"

void MainWindow::startToolbar() {
    toolbar_->takeModes();
    toolbar_->allow();
    toolbar_->showJpegSetup(program_.settings.JpegDecompressionSetup());
    if (!isMinimized())
        toolbar_->showToolbar();
}

void MainWindow::setToolbarEnabled(bool on) { toolbar_->enableToolbar(on); }

void MainWindow::refreshToolbar() {
    if (toolbar_ && !toolbar_->state().captionMode)
        toolbar_->refreshButtons();
}
