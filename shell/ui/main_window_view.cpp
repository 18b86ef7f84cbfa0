// Zoom and fit of the main window's view; the title follows the zoom.
#include "shell/command_table.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/zoom.h"

void MainWindow::zoomCommand(int command) {
    if (program_.mainImage.IsEmpty())
        return;
    switch (command) {
    case kCmdFitToWindow: view_->fitToWindow(); break;
    case kCmdActualSize: view_->setZoom(1); break;
    case kCmdZoomIn: view_->setZoom(zoomStepIn(view_->zoom())); break;
    case kCmdZoomOut: view_->setZoom(zoomStepOut(view_->zoom())); break;
    default: break;
    }
}
