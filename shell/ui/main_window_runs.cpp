// The main window's part of the runs over many files: the multiple-open dialog, drops,
// the slideshow, batch compression and the contact sheet.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include "formats/dispatch.h"
#include "multi/batch_compression.h"
#include "multi/batch_convert.h"
#include "multi/contact_sheet.h"
#include "multi/slide_order.h"
#include "multi/ui/contact_options_dialog.h"
#include "multi/ui/contact_preview_dialog.h"
#include "multi/ui/multiple_open_dialog.h"
#include "multi/ui/slideshow_options_dialog.h"
#include "services/messages.h"
#include "services/progress.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/full_screen_view.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/main_window_file.h"
#include "shell/ui/main_window_runs.h"

namespace {
const FileType kListTypes[] = {{"text files (*.txt)", "*.txt", ".txt", 0}};

// While the slideshow waits: the right button (anywhere in the program's windows) or Enter
// in the full-screen view shows the next slide; a left click in the image asks to stop.
// Space and Backspace, the keys of Next and Previous in folder, step forward and back;
// Escape ends the show.
class SlideWaitFilter : public QObject {
public:
    // The run state and the view are borrowed and must outlive the filter. askStop may request a
    // stop but need not end the wait, so answering No lets the show go on waiting.
    SlideWaitFilter(RunState& run, QWidget* view, bool canStepBack, std::function<void()> askStop)
        : run_(run), view_(view), canStepBack_(canStepBack), askStop_(std::move(askStop)) {}
    int direction() const { return direction_; }
    // Installed on the application, so it sees the events of all its objects; returning true
    // swallows an event, false lets it go on to its receiver. Qt sends a ShortcutOverride before a
    // key press that could be a shortcut, and accepting it makes the key arrive as a plain
    // KeyPress, where the action is taken.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !run_.isWaiting())
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool fullScreen = qobject_cast<FullScreenView*>(widget->window()) != nullptr;
            // A right click counts in the full-screen view and in the view's own window; in
            // another top-level window, such as a question box, it passes through.
            if (mouse->button() == Qt::RightButton && (fullScreen || widget->window() == view_->window()))
                return next(1);
            if (mouse->button() == Qt::LeftButton && (widget == view_ || view_->isAncestorOf(widget))) {
                askStop_();
                return true;
            }
        } else if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Not in a question box of the wait (the stop question): there Escape answers it.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !QApplication::activeModalWidget()) {
                event->accept();  // before the full-screen view takes it as "leave"
                // The override is merely claimed; the stop is requested once, by the KeyPress that
                // follows.
                if (event->type() == QEvent::KeyPress) {
                    run_.requestStop();
                    run_.setWaiting(false);
                }
                return true;
            }
            const bool step = key->modifiers() == Qt::NoModifier &&
                              (key->key() == Qt::Key_Space || key->key() == Qt::Key_Backspace);
            if (step && event->type() == QEvent::ShortcutOverride) {
                event->accept();  // a key press, not the folder command's shortcut
                return true;
            }
            // Backspace on a slide with none before it is swallowed and the wait goes on, so the
            // key does not reach the folder command.
            if (step)
                return key->key() == Qt::Key_Space ? next(1) : canStepBack_ ? next(-1) : true;
            // Modifiers are not tested here, because Qt marks the keypad's Enter with
            // KeypadModifier.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                qobject_cast<FullScreenView*>(widget->window()))
                return next(1);
        }
        return false;
    }

private:
    // Records the way to go before ending the wait, and returns true so that the caller can
    // swallow the event in the same statement.
    bool next(int direction) {
        direction_ = direction;
        run_.setWaiting(false);
        return true;
    }
    RunState& run_;
    QWidget* view_;
    bool canStepBack_;
    std::function<void()> askStop_;
    // Stays +1 when the timer or a stop ends the wait instead of a key or click.
    int direction_ = 1;
};
}  // namespace

WindowRuns::WindowRuns(MainWindow& window) : window_(window), program_(window.program()) {}

// ---- The multiple-open dialog and drops ----

void WindowRuns::multipleOpen() {
    if (program_.run.isRunActive())
        return;
    MultipleOpenHooks hooks;
    hooks.listFileDialog = [this](bool save, std::string& path) {
        const std::vector<FileType> types(std::begin(kListTypes), std::end(kListTypes));
        int type = 1;
        path = "*.txt";
        return runFileDialog(window_, save ? FileDialog::Save : FileDialog::Open,
                             save ? "Save filenames to" : "Read filenames from", types, path, type, "");
    };
    hooks.setup = [this](int destination) {
        switch (destination) {
        case kRunBatch: window_.dispatch(kCmdJpegIo); break;
        case kRunPrinter: runPrintDialog(); break;
        case kRunContactSheet: contactSheetOptions(); break;
        default: slideshowOptions(); break;
        }
    };
    MultipleOpenDialog dialog(&window_, window_.files().dialogDirectory, program_.pickedFiles, program_.settings, hooks);
    // OK posts a command rather than running the files here, where the dialog still exists.
    if (runDialog(dialog, DialogPlacement::Big, &window_, program_.settings) == QDialog::Accepted)
        window_.postCommand(kCmdRunPicked);
}

void WindowRuns::runPicked() {
    if (program_.pickedFiles.listMode)
        runFiles(program_.run, program_.settings, *this, program_.pickedFiles, {});
}

// Goes through the same runFiles as the picked files, with an empty list in their place; runFiles
// gets this object as the target to call back.
void WindowRuns::runDropped(const std::vector<std::string>& names) {
    FileList none;
    runFiles(program_.run, program_.settings, *this, none, names);
}

void WindowRuns::setDropsAccepted(bool accepted) { window_.setAcceptDrops(accepted); }

bool WindowRuns::askSaveChanges() { return window_.fileCommands().askSaveChanges(); }

void WindowRuns::afterRun() {
    if (window_.isFullScreenOpen())
        return;
    window_.restoreMainMenu();
    window_.placeWindow();
    window_.updateTitle();
}

// ---- Slideshow ----

void WindowRuns::slideshowOptions() {
    SlideshowOptionsDialog dialog(&window_, program_.settings);
    runDialog(dialog, DialogPlacement::Small, &window_, program_.settings);
}

void WindowRuns::showSlide() {
    if (!program_.settings.SSFullScreen()) {
        window_.placeWindow();
        return;
    }
    if (window_.isMinimized() && program_.settings.PopupIcon())
        window_.showNormal();
    // Asked again because showNormal may just have restored the window. A window left minimized
    // shows no full-screen view.
    if (!window_.isMinimized())
        window_.showFullScreenView(true);
}

// Blocks in a local event loop until the waiting flag falls or a stop or exit is asked for. In an
// automatic show a delay of 5 starts a 5000 ms timer, and a delay of 0 clears the flag at once, so
// the loop is never entered. A manual show starts no timer and waits for the user.
int WindowRuns::waitForNextSlide(bool canStepBack) {
    RunState& run = program_.run;
    const Settings& s = program_.settings;
    const int delay = s.SSNSecondsDelay();
    run.setWaiting(true);
    QTimer timer3;
    timer3.setSingleShot(true);
    QObject::connect(&timer3, &QTimer::timeout, &window_, [&run] { run.setWaiting(false); });
    if (s.SSAuto() && delay > 0)
        timer3.start(delay * 1000);
    else if (s.SSAuto())
        run.setWaiting(false);
    if (!(s.SSAuto() && delay == 0))
        window_.showProgressMenu(4);
    SlideWaitFilter filter(run, window_.view(), canStepBack, [&run] {
        if (askYesNo("Are you sure you want to Cancel the operation?") == kIdYes)
            run.requestStop();
    });
    qApp->installEventFilter(&filter);
    while (run.isWaiting() && !run.isStopRequested() && !isExiting()) {
        // Sleeps until something happens; the timer, keys and clicks all arrive as events, so the
        // loop's conditions are tested again after each of them.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!pumpMessages())
            run.requestStop();
    }
    qApp->removeEventFilter(&filter);
    timer3.stop();
    // A stop can leave the loop with the flag still set, so it is cleared here for every way out.
    run.setWaiting(false);
    if (!(s.SSAuto() && delay == 0) && !window_.isFullScreenOpen())
        window_.restoreMainMenu();
    return filter.direction();
}

void WindowRuns::runSlideshow(const std::vector<std::string>& dropped) {
    RunState& run = program_.run;
    // A folder among the names shows its pictures, in the order Next in folder takes.
    const std::vector<std::string> names =
        expandFolders(dropped, [this](const std::string& folder) { return picturesInFolder(program_.engine, folder); });
    run.setCount(int(names.size()));
    if (names.empty())
        return;
    SlideOrder order(int(names.size()), program_.settings.SSCycle());
    // Kept across files that fail to open, so stepping back carries on backwards: from index 3,
    // Backspace gives -1, and if file 2 fails, the order is advanced by -1 again, not back to 3.
    int direction = 1;
    while (order.current() >= 0 && !run.isStopRequested() && !isExiting()) {
        run.setIndex(order.current());
        if (!window_.fileCommands().openNamedFile(names[std::size_t(order.current())])) {
            order.advance(direction, false);
            // The question is put while another name remains; Yes ends the show through the loop's
            // own condition.
            if (order.current() >= 0 && askYesNo("Cancel remaining open operations ?") == kIdYes)
                run.requestStop();
            continue;
        }
        showSlide();
        direction = 1;
        // No wait follows a slide with none after it: the show ends and that picture stays loaded.
        if (order.hasNext(1) && !run.isStopRequested() && !isExiting())
            direction = waitForNextSlide(order.hasNext(-1));
        order.advance(direction, true);
    }
}

// ---- Batch compression ----

void WindowRuns::runBatchCompression(const std::vector<std::string>& names) {
    // The files are read and written on the workers; the window shows files done of files
    // and keeps its own image.
    BatchConvert batch(program_.engine);
    batch.format = Jpeg;
    batch.fillColor = program_.settings.backgroundColor();
    batch.cancelRemaining = [] { return askYesNo("Cancel remaining open operations ?") == kIdYes; };
    batch.progress = [](int done, int total) { host().showProgressTitle(batchProgressTitle(done, total)); };
    // Returning false tells the batch to give up, either because the message pump ended or because
    // a stop was requested.
    batch.whileWaiting = [this] { return pumpMessages() && !program_.run.isStopRequested(); };
    showProgressMenu(2);
    beginWaitCursor();
    // Shows 0 of the total before the first file is done, when no progress call has come yet.
    host().showProgressTitle(batchProgressTitle(0, int(names.size())));
    runBatchConvert(batch, names);
    endWaitCursor();
    restoreMainMenu();
    restoreTitle();
    window_.updateTitle();
}

// ---- Contact sheet ----

void WindowRuns::contactSheetOptions() {
    ContactOptionsDialog dialog(&window_, program_.settings, program_.fonts());
    runDialog(dialog, DialogPlacement::Big, &window_, program_.settings);
}

void WindowRuns::makeContactSheet(const std::vector<std::string>& names) {
    FileState& files = window_.files();
    ContactSheetRun sheet{program_.engine, program_.mainImage, program_.areaImage, program_.run,
                          program_.fonts(), 0, 0, names, {}};
    beginWaitCursor();
    // The sheet is composed in the area image: a selection ends and a detached area is
    // dropped, without a question.
    program_.selection.settleDetachedArea(false);
    program_.areaImage.Clear();
    // Probing comes before the main image is cleared, so a failed probe leaves the loaded picture
    // in place.
    const bool probed = probeContactFiles(sheet);
    endWaitCursor();
    if (!probed)
        return;
    files.setTitleFile("untitled");
    program_.mainImage.Clear();
    window_.placeWindow();
    if (!createContactSheet(sheet))
        return;
    // From here the old picture is gone, so a failure or a Cancel leaves an empty main image
    // rather than a half-made sheet.
    if (!layoutContactRecords(sheet)) {
        program_.mainImage.Clear();
        return;
    }
    ContactPreviewDialog preview(&window_, sheet);
    if (runDialog(preview, DialogPlacement::Big, &window_, program_.settings) != QDialog::Accepted) {
        program_.mainImage.Clear();
        // With the sheet thrown away there is nothing to save, so no later question about a
        // changed picture should come from it.
        files.changed = false;
        window_.placeWindow();
        window_.updateTitle();
        return;
    }
    beginWaitCursor();
    composeContactSheet(sheet);
    endWaitCursor();
    files.setTitleFile("untitled");
    // The finished sheet exists in memory alone; marking it changed makes closing or opening ask
    // about saving it.
    files.changed = true;
    program_.mainImage.RebuildPalette();
    window_.placeWindow();
    window_.updateTitle();
}
