// The end of the desktop session (logging out, shutting down) and a file dropped on the
// window: both ask about a changed picture as Exit and Open do.
#include <QGuiApplication>
#include <QSessionManager>

#include "formats/dispatch.h"
#include "services/messages.h"
#include "services/progress.h"
#include "shell/shell_commands.h"
#include "shell/ui/main_window.h"

void MainWindow::watchEndOfSession() {
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        const bool mayAsk = files_.changed && manager.allowsInteraction();
        if (!allowEndOfSession(mayAsk))
            manager.cancel();
        if (mayAsk)
            manager.release();
    });
}

bool MainWindow::allowEndOfSession(bool mayAsk) {
    // Without leave to ask nothing can be saved, and the session cannot be held up.
    if (!files_.changed || !mayAsk || isExiting())
        return true;
    return fileCommands().settleSelection() &&
           fileCommands().answerSaveChanges(askYesNoCancel("Image was changed, do you wish to save it?"));
}

void MainWindow::openDropped(const std::string& path) {
    if (program_.run.isRunActive() || isExiting() || !fileCommands().askSaveChanges())
        return;
    fileCommands().openNamedFile(path);
    refreshMenuState();
}
