// The Help menu of the main window: the help window, the About box, the Diagnosis report and
// the display's capabilities.
#include "shell/ui/main_window_help.h"

#include <QScreen>

#include "shell/shell_commands.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/main_window.h"
#include "shell/ui/option_dialogs.h"

HelpMenu::HelpMenu(MainWindow& window) : window_(window), program_(window.program()) {}

void HelpMenu::contents() { window_.programHelp().showContents(); }

void HelpMenu::about() {
    AboutDialog about(&window_);
    runDialog(about, DialogPlacement::NotPlaced, &window_, program_.settings);
}

void HelpMenu::diagnosis() {
    showDiagnosis(program_.settings, window_.screen() ? window_.screen()->depth() : 24);
}

void HelpMenu::deviceCaps() {
    DeviceCapsDialog dialog(&window_, deviceCapsFields(screenFacts(&window_), program_.settings.displayClass()));
    runDialog(dialog, DialogPlacement::Big, &window_, program_.settings);
}
