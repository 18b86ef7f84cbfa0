// The option dialogs, the About box and help, as the main window runs them.
#include "shell/ui/dialog_frame.h"
#include "shell/ui/main_window.h"
#include "shell/ui/option_dialogs.h"

void MainWindow::helpContentsCommand() { helpContents(); }

void MainWindow::aboutCommand() {
    AboutDialog about(this);
    runDialog(about, DialogPlacement::NotPlaced, this, program_.settings);
}

void MainWindow::interfaceOptionsCommand() {
    // placeWindow is handed in as a callback, so the dialog can have the main window placed again
    // while it is still open.
    InterfaceOptionsDialog dialog(this, program_.settings, [this] { placeWindow(); });
    runDialog(dialog, DialogPlacement::Big, this, program_.settings);
}

void MainWindow::memoryOptionsCommand() {
    MemoryOptionsDialog dialog(this, program_.settings);
    runDialog(dialog, DialogPlacement::Small, this, program_.settings);
}

void MainWindow::deviceCapsCommand() {
    // The field values are worked out once, before the dialog opens, from the screen of this
    // window and the display class in the settings.
    DeviceCapsDialog dialog(this, deviceCapsFields(screenFacts(this), program_.settings.displayClass()));
    runDialog(dialog, DialogPlacement::Big, this, program_.settings);
}
