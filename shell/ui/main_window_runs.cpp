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
#include "multi/contact_sheet.h"
#include "multi/slide_order.h"
#include "multi/ui/contact_options_dialog.h"
#include "multi/ui/contact_preview_dialog.h"
#include "multi/ui/multiple_open_dialog.h"
#include "multi/ui/slideshow_options_dialog.h"
#include "services/messages.h"
#include "services/progress.h"
#include "shell/ui/dialog_frame.h"
#include "shell/ui/full_screen_view.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"

namespace {
const FileType kListTypes[] = {{"text files (*.txt)", "*.txt", ".txt", 0}};

// While the slideshow waits: the right button (anywhere in the program's windows) or Enter
// in the full-screen view shows the next slide; a left click in the image asks to stop.
// Space and Backspace, the keys of Next and Previous in folder, step forward and back.
class SlideWaitFilter : public QObject {
public:
    // askStop is run on a left click and decides by itself whether the run stops; the filter takes
    // no part in that answer.
    SlideWaitFilter(RunState& run, QWidget* view, bool canStepBack, std::function<void()> askStop)
        : run_(run), view_(view), canStepBack_(canStepBack), askStop_(std::move(askStop)) {}
    int direction() const { return direction_; }
    // Returning true swallows the event, so the widget under it never sees it. Once the wait is
    // over everything passes through, even while the filter is still installed.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !run_.isWaiting())
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool fullScreen = qobject_cast<FullScreenView*>(widget->window()) != nullptr;
            // The test is on the top-level window: a press on a child widget counts, while one in
            // a separate dialog passes through.
            if (mouse->button() == Qt::RightButton && (fullScreen || widget->window() == view_->window()))
                return next(1);
            // Only the view and its children count here, so a left click in the full-screen view
            // is not taken.
            if (mouse->button() == Qt::LeftButton && (widget == view_ || view_->isAncestorOf(widget))) {
                askStop_();
                return true;
            }
        } else if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool step = key->modifiers() == Qt::NoModifier &&
                              (key->key() == Qt::Key_Space || key->key() == Qt::Key_Backspace);
            // Qt sends ShortcutOverride ahead of the key press. The wait must not end here: the
            // key press that follows would then find no wait and pass through unfiltered.
            if (step && event->type() == QEvent::ShortcutOverride) {
                event->accept();  // a key press, not the folder command's shortcut
                return true;
            }
            // Backspace with no earlier slide is swallowed and the wait goes on. With a modifier
            // held, neither key is taken.
            if (step)
                return key->key() == Qt::Key_Space ? next(1) : canStepBack_ ? next(-1) : true;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                qobject_cast<FullScreenView*>(widget->window()))
                return next(1);
        }
        return false;
    }

private:
    // Clearing the waiting flag is what ends the loop in waitForNextSlide, which then reads the
    // direction.
    bool next(int direction) {
        direction_ = direction;
        run_.setWaiting(false);
        return true;
    }
    RunState& run_;
    QWidget* view_;
    bool canStepBack_;
    std::function<void()> askStop_;
    // Stays 1 when the timer ends the wait, so an automatic show moves forward.
    int direction_ = 1;
};
}  // namespace

// ---- The multiple-open dialog and drops ----

void MainWindow::multipleOpenCommand() {
    // A second run must not start inside one that is still going on.
    if (program_.run.isRunActive())
        return;
    MultipleOpenHooks hooks;
    hooks.listFileDialog = [this](bool save, std::string& path) {
        const std::vector<FileType> types(std::begin(kListTypes), std::end(kListTypes));
        int type = 1;
        path = "*.txt";
        return runFileDialog(save ? FileDialog::Save : FileDialog::Open,
                             save ? "Save filenames to" : "Read filenames from", types, path, type, "");
    };
    // Opens the options that belong to the chosen destination; any value not listed gets the
    // slideshow's.
    hooks.setup = [this](int destination) {
        switch (destination) {
        case kRunBatch: dispatch(kCmdJpegIo); break;
        case kRunPrinter: runPrintDialog(); break;
        case kRunContactSheet: contactSheetOptionsCommand(); break;
        default: slideshowOptionsCommand(); break;
        }
    };
    MultipleOpenDialog dialog(this, files_.dialogDirectory, program_.pickedFiles, program_.settings, hooks);
    // The chosen names are not passed along: runPickedCommand takes them from
    // program_.pickedFiles.
    if (runDialog(dialog, DialogPlacement::Big, this, program_.settings) == QDialog::Accepted)
        postCommand(kCmdRunPicked);
}

void MainWindow::runPickedCommand() {
    // Nothing runs unless the dialog left the list in list mode. The empty last argument is the
    // place of dropped names, which runDropped fills while giving an empty list instead.
    if (program_.pickedFiles.listMode)
        runFiles(program_.run, program_.settings, *this, program_.pickedFiles, {});
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptDrops() && !program_.run.isRunActive() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> names;
    // Links that are not local files are left out; a drop of nothing else is not accepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names.push_back(url.toLocalFile().toStdString());
    if (names.empty() || program_.run.isRunActive())
        return;
    event->acceptProposedAction();
    // The run waits in its own loops: it starts once the drop has been answered.
    QMetaObject::invokeMethod(this, [this, names] { runDropped(names); }, Qt::QueuedConnection);
}

void MainWindow::runDropped(const std::vector<std::string>& names) {
    FileList none;
    runFiles(program_.run, program_.settings, *this, none, names);
}

void MainWindow::setDropsAccepted(bool accepted) { setAcceptDrops(accepted); }


void MainWindow::afterRun() {
    // While the full-screen view is up, the main window's menu, place and title are left as they
    // are.
    if (isFullScreenOpen())
        return;
    restoreMainMenu();
    placeWindow();
    updateTitle();
}

// ---- Slideshow ----

void MainWindow::slideshowOptionsCommand() {
    SlideshowOptionsDialog dialog(this, program_.settings);
    runDialog(dialog, DialogPlacement::Small, this, program_.settings);
}

void MainWindow::showSlide() {
    if (!program_.settings.SSFullScreen()) {
        placeWindow();
        return;
    }
    // A minimized window is brought back only if PopupIcon is set. The state is then tested again:
    // if it is still minimized, the slide is not shown.
    if (isMinimized() && program_.settings.PopupIcon())
        showNormal();
    if (isMinimized())
        return;
    // The view is made for the first slide and kept. Later slides are opened into the same
    // program_.mainImage it was built with, so an update is enough.
    if (!fullScreen_) {
        fullScreen_ = std::make_unique<FullScreenView>(program_.mainImage, screen());
        connect(fullScreen_.get(), &FullScreenView::leaveRequested, this, [this] { leaveFullScreen(); });
        connect(fullScreen_.get(), &FullScreenView::folderStepRequested, this, [this](int d) { fullScreenFolderStep(d); });
        // During the show Enter and the right button are the next slide (the wait takes them);
        // once it has ended they leave the last slide, as in a plain full-screen view.
        connect(fullScreen_.get(), &FullScreenView::nextRequested, this, [this] {
            if (!program_.run.isRunActive())
                leaveFullScreen();
        });
        fullScreen_->showFullScreen();
        fullScreen_->activateWindow();
        // The keys of the show go to the widget with the focus, so the view needs it.
        fullScreen_->setFocus();
    } else {
        fullScreen_->update();
    }
}

// Waits in a local event loop until the timer, the user, a stop request or the program's exit ends
// it, and returns 1 for forward or -1 for back.
int MainWindow::waitForNextSlide(bool canStepBack) {
    RunState& run = program_.run;
    const Settings& s = program_.settings;
    const int delay = s.SSNSecondsDelay();
    run.setWaiting(true);
    QTimer timer3;
    timer3.setSingleShot(true);
    connect(&timer3, &QTimer::timeout, this, [&run] { run.setWaiting(false); });
    // With SSAuto and a delay of 5 the timer runs for 5000 ms. With a delay of 0 the flag is
    // cleared at once and the loop below never turns. Without SSAuto no timer starts and only the
    // user moves on.
    if (s.SSAuto() && delay > 0)
        timer3.start(delay * 1000);
    else if (s.SSAuto())
        run.setWaiting(false);
    // A show without pauses skips the menu here and again at the end, so it is not switched for
    // every slide.
    if (!(s.SSAuto() && delay == 0))
        showProgressMenu(4);
    SlideWaitFilter filter(run, view_, canStepBack, [this, &run] {
        if (askYesNo("Are you sure you want to Cancel the operation?") == kIdYes)
            run.requestStop();
    });
    // Installed on the application, because the events may go to the main window or to the
    // full-screen view. It comes off right after the loop, so that later clicks work normally.
    qApp->installEventFilter(&filter);
    while (run.isWaiting() && !run.isStopRequested() && !isExiting()) {
        // Sleeps until something happens; the timer's timeout also wakes it, and the conditions
        // are then tested again.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!pumpMessages())
            run.requestStop();
    }
    qApp->removeEventFilter(&filter);
    timer3.stop();
    // Needed when a stop or the exit ended the loop, since the flag is then still set.
    run.setWaiting(false);
    if (!(s.SSAuto() && delay == 0) && !isFullScreenOpen())
        restoreMainMenu();
    return filter.direction();
}

void MainWindow::runSlideshow(const std::vector<std::string>& dropped) {
    RunState& run = program_.run;
    // A folder among the names shows its pictures, in the order Next in folder takes.
    const std::vector<std::string> names =
        expandFolders(dropped, [this](const std::string& folder) { return picturesInFolder(program_.engine, folder); });
    // Set before the empty check, so that an empty list leaves a count of 0 and not the previous
    // run's.
    run.setCount(int(names.size()));
    if (names.empty())
        return;
    SlideOrder order(int(names.size()), program_.settings.SSCycle());
    // Kept from one turn to the next for files that fail to open: after Backspace on slide 4, a
    // failing slide 3 is passed over backwards, towards 2. A slide that opens sets it to 1 again.
    int direction = 1;
    while (order.current() >= 0 && !run.isStopRequested() && !isExiting()) {
        run.setIndex(order.current());
        if (!commands_.openNamedFile(names[std::size_t(order.current())])) {
            order.advance(direction, false);
            // Asked only if another slide is left to try.
            if (order.current() >= 0 && askYesNo("Cancel remaining open operations ?") == kIdYes)
                run.requestStop();
            continue;
        }
        showSlide();
        direction = 1;
        // The last slide is not waited on: the loop ends and the slide stays on show.
        if (order.hasNext(1) && !run.isStopRequested() && !isExiting())
            direction = waitForNextSlide(order.hasNext(-1));
        order.advance(direction, true);
    }
}

// ---- Batch compression ----

void MainWindow::runBatchCompression(const std::vector<std::string>& names) {
    // The batch gets the window's services as callbacks: opening a file, asking whether to cancel
    // and showing a name in the title.
    BatchRun batch{program_.engine, program_.mainImage, program_.run,
                   [this](const std::string& path) { return commands_.openNamedFile(path); },
                   [] { return askYesNo("Cancel remaining open operations ?") == kIdYes; },
                   [this](const std::string& path) {
                       files_.setTitleFile(path);
                       updateTitle();
                   }};
    ::runBatchCompression(batch, names);
    files_.changed = false;
    updateTitle();
}

// ---- Contact sheet ----

void MainWindow::contactSheetOptionsCommand() {
    ContactOptionsDialog dialog(this, program_.settings, program_.fonts());
    runDialog(dialog, DialogPlacement::Big, this, program_.settings);
}

void MainWindow::makeContactSheet(const std::vector<std::string>& names) {
    // One record goes through all the steps: probing, creating, layout, preview and composing,
    // each working on what the earlier ones left in it.
    ContactSheetRun sheet{program_.engine, program_.mainImage, program_.areaImage, program_.run,
                          program_.fonts(), 0, 0, names, {}};
    beginWaitCursor();
    // The sheet is composed in the area image: a selection ends and a detached area is
    // dropped, without a question.
    program_.selection.settleDetachedArea(false);
    program_.areaImage.Clear();
    // If probing fails, the selection and the area image are already gone, but the main image has
    // not been cleared here.
    const bool probed = probeContactFiles(sheet);
    endWaitCursor();
    if (!probed)
        return;
    files_.setTitleFile("untitled");
    // The old image goes only after the files were probed.
    program_.mainImage.Clear();
    placeWindow();
    if (!createContactSheet(sheet))
        return;
    // When the layout fails, the sheet already created is thrown away, so no blank sheet is left
    // behind.
    if (!layoutContactRecords(sheet)) {
        program_.mainImage.Clear();
        return;
    }
    ContactPreviewDialog preview(this, sheet);
    // Cancel drops the sheet and clears the changed mark, as there is nothing left to save.
    if (runDialog(preview, DialogPlacement::NotPlaced, this, program_.settings) != QDialog::Accepted) {
        program_.mainImage.Clear();
        files_.changed = false;
        placeWindow();
        updateTitle();
        return;
    }
    beginWaitCursor();
    composeContactSheet(sheet);
    endWaitCursor();
    files_.setTitleFile("untitled");
    // The finished sheet exists only in memory, so it counts as changed.
    files_.changed = true;
    program_.mainImage.RebuildPalette();
    placeWindow();
    updateTitle();
}
