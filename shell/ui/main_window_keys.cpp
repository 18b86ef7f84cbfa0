// The accelerators of the key set in force, the menu texts that show them, and the keys of
// the present-day set whose command depends on the moment.
#include <QAction>

#include "services/progress.h"
#include "shell/edit_commands.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"

void MainWindow::applyKeySet() {
    const KeySet wanted = program_.settings.PresentKeys() ? KeySet::PresentDay : KeySet::Classic;
    if (keysBuilt_ && wanted == keySet_)
        return;
    keysBuilt_ = true;
    keySet_ = wanted;
    for (QAction* key : keyActions_) {
        removeAction(key);
        delete key;
    }
    keyActions_.clear();
    for (const Accelerator& accelerator : acceleratorsFor(keySet_)) {
        auto* key = new QAction(this);
        key->setObjectName(QStringLiteral("key%1_%2").arg(accelerator.command).arg(QString::fromUtf8(accelerator.key)));
        key->setShortcut(QKeySequence(QString::fromUtf8(accelerator.key)));
        key->setShortcutContext(Qt::WindowShortcut);
        key->setData(accelerator.command);
        const int number = accelerator.command;
        connect(key, &QAction::triggered, this, [this, number] {
            // A key of a grayed menu item does nothing, as the item would.
            if (QAction* item = action(number); item && !item->isEnabled())
                return;
            dispatch(number);
        });
        addAction(key);
        keyActions_.push_back(key);
    }
    for (const CommandInfo& info : menuCommands())
        if (QAction* item = action(info.number))
            item->setText(QString::fromStdString(menuTextFor(info, keySet_)));
}

void MainWindow::presentDayKey(int command) {
    // A run (a slideshow) waits in its own loop; Escape ends it at its next step.
    if (command == kCmdEscapeKey && program_.run.isRunActive()) {
        program_.run.requestStop();
        return;
    }
    if (!isIdle())
        return;
    const bool area = program_.selection.exists();
    const auto runIfEnabled = [this](int number) {
        if (QAction* item = action(number); !item || item->isEnabled())
            dispatch(number);
    };
    switch (command) {
    case kCmdLeftKey:
    case kCmdRightKey: {
        // Where there is something to scroll the arrows scroll, as the classic keys do.
        const bool fits = view_->rangeX() == 0 && view_->rangeY() == 0;
        if (!fits || program_.mainImage.IsEmpty())
            scroll(command == kCmdLeftKey ? kCmdLineLeft : kCmdLineRight);
        else
            runIfEnabled(command == kCmdLeftKey ? kCmdPreviousInFolder : kCmdNextInFolder);
        break;
    }
    case kCmdEscapeKey:
        if (fullScreen_)
            leaveFullScreen();
        else if (area)
            runIfEnabled(kCmdUndefineArea);
        break;
    case kCmdDeleteKey:
        // The area's pixels, as other programs delete a selection; without an area the key
        // does nothing (Edit > Delete would empty the whole picture).
        if (area) {
            edits().eraseArea();
            redrawMain();
            updateTitle();
        }
        break;
    default: break;
    }
}
