#include "platform/qt/dialogs/dialog_frame.h"

#include <QEvent>
#include <QScreen>

#include "services/settings.h"

namespace {
int depth = 0;
constexpr int kMaxDepth = 10;

HelpHook& helpHook() {
    static HelpHook hook;
    return hook;
}

// Keeps the dialog's offset from the main window up to date while it moves.
class MoveWatcher : public QObject {
public:
    MoveWatcher(QDialog& dialog, DialogPlacement kind, QWidget* main, Settings& settings)
        : dialog_(dialog), kind_(kind), main_(main), settings_(settings) {}
    bool eventFilter(QObject* object, QEvent* event) override {
        // The moves while the dialog is being shown are its placement, stored already: the
        // frame is not known yet then, and taking them would creep the place by its width.
        if (object == &dialog_ && event->type() == QEvent::Move && placed_ && dialog_.isVisible()) {
            const QRect frame = dialog_.frameGeometry(), mainFrame = main_->frameGeometry();
            rememberDialogPos(settings_, kind_, frame.left(), frame.top(), mainFrame.left(), mainFrame.top());
        }
        return false;
    }
    bool placed_ = false;

private:
    QDialog& dialog_;
    DialogPlacement kind_;
    QWidget* main_;
    Settings& settings_;
};
}  // namespace

int openDialogDepth() { return depth; }

int runDialog(QDialog& dialog, DialogPlacement kind, QWidget* mainWindow, Settings& settings) {
    if (depth >= kMaxDepth)
        return QDialog::Rejected;
    MoveWatcher watcher(dialog, kind, mainWindow, settings);
    if (mainWindow && kind != DialogPlacement::NotPlaced) {
        dialog.adjustSize();
        const QRect mainFrame = mainWindow->frameGeometry();
        const QSize screen = mainWindow->screen() ? mainWindow->screen()->geometry().size() : QSize(1024, 768);
        const QSize size = dialog.frameGeometry().size();
        const DialogPoint at = placeDialog(settings, kind, mainFrame.left(), mainFrame.top(), size.width(),
                                           size.height(), screen.width(), screen.height());
        dialog.move(at.x, at.y);
        // The placement itself counts as a move: the stored offset is the clamped one.
        rememberDialogPos(settings, kind, at.x, at.y, mainFrame.left(), mainFrame.top());
        watcher.placed_ = true;
        dialog.installEventFilter(&watcher);
    }
    ++depth;
    const int result = dialog.exec();
    --depth;
    dialog.removeEventFilter(&watcher);
    return result;
}

void setHelpHook(HelpHook hook) { helpHook() = std::move(hook); }

void helpContext(int context) {
    if (helpHook())
        helpHook()(context);
}
