#include "shell/ui/main_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QResizeEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include "formats/dispatch.h"
#include "multi/name_run.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings_file.h"
#include "shell/message_text.h"
#include "shell/shell_commands.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/full_screen_view.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window_edit.h"
#include "shell/ui/main_window_file.h"
#include "shell/ui/main_window_help.h"
#include "shell/ui/main_window_options.h"
#include "shell/ui/main_window_retouch.h"
#include "shell/ui/main_window_runs.h"
#include "shell/ui/message_box_dialog.h"
#include "shell/ui/selection_view.h"
#include "shell/ui/toolbar.h"
#include "shell/zoom.h"

namespace {
QString actionName(int number) { return QStringLiteral("cmd%1").arg(number); }
}  // namespace

MainWindow::MainWindow(ProgramState& program) : program_(program) {
    setObjectName("VUZADAZI");
    setWindowTitle(kProgramTitle);
    view_ = new ImageView(program_.mainImage, program_.engine, this);
    setCentralWidget(view_);
    view_->onZoomChanged = [this] { updateTitle(); };
    buildMenus();
    applyKeySet();
    connectSettings();
    file_ = std::make_unique<FileMenu>(*this);
    edit_ = std::make_unique<EditMenu>(*this);
    retouch_ = std::make_unique<RetouchMenu>(*this);
    options_ = std::make_unique<OptionsMenu>(*this);
    runs_ = std::make_unique<WindowRuns>(*this);
    help_ = std::make_unique<HelpMenu>(*this);
    connectSelection();
    view_->showScrollBars(program_.settings.ShowSBars() != 0);
    files_.dialogDirectory = QDir::currentPath().toStdString();
    files_.setTitleFile("UNTITLED");
    setGeometry(10, 10, 300, 300);
    setAcceptDrops(true);
    watchEndOfSession();
    toolbar_ = new Toolbar(*this, program_.settings, Toolbar::platformNeedsDocking());
    startAnimationTimer();

    // The menu state follows every batch of events, as long as the program is not closing.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (!isExiting())
            refreshMenuState();
    });
}

// The hooks capture this window, while the settings belong to the program state it only refers to.
// Left in place, a later change of a setting would call into a destroyed window.
MainWindow::~MainWindow() {
    program_.settings.onShowSBars = nullptr;
    program_.settings.onAutoResize = nullptr;
    program_.settings.onEnableUndo = nullptr;
    program_.settings.onBackgroundColor = nullptr;
    program_.settings.onAutoQuantize = nullptr;
    program_.settings.onThickAreaFrame = nullptr;
}

void MainWindow::buildMenus() {
    // The popups still open, innermost last; items, separators and nested popups go into the last
    // one. The layout table must therefore open a popup before its first item and close each one
    // exactly once, since back() and pop_back() need a stack that is not empty.
    std::vector<QMenu*> stack;
    for (const MenuEntry& entry : menuLayout()) {
        switch (entry.kind) {
        case MenuEntry::Popup: {
            QMenu* menu = stack.empty() ? menuBar()->addMenu(QString::fromUtf8(entry.title))
                                        : stack.back()->addMenu(QString::fromUtf8(entry.title));
            // Only the top-level popups are kept, in bar order: setMenuTitles finds their titles
            // by index, and the progress menu takes them off and puts them back.
            if (stack.empty())
                popups_.push_back(menu);
            stack.push_back(menu);
            break;
        }
        case MenuEntry::EndPopup: stack.pop_back(); break;
        case MenuEntry::Separator: stack.back()->addSeparator(); break;
        case MenuEntry::Item: {
            // The layout may name only commands that findCommand knows, as the result is used at
            // once without a test.
            const CommandInfo* info = findCommand(entry.command);
            QAction* action = stack.back()->addAction(QString::fromUtf8(info->text));
            action->setObjectName(actionName(info->number));
            action->setData(info->number);
            // For a command with the rule Always this state is final, because refreshMenuState
            // passes it over; the others are set again from their rule.
            action->setEnabled(info->handler != nullptr);
            const int number = info->number;
            connect(action, &QAction::triggered, this, [this, number] { dispatch(number); });
            // The map holds one action per number. A command laid out twice would leave only its
            // last item to be found by action() and refreshed.
            actions_[number] = action;
            break;
        }
        }
    }
    // This action is kept out of actions_, so refreshMenuState does not gray it, and it is on no
    // menu until showProgressMenu puts it on the bar.
    progressAction_ = new QAction(this);
    progressAction_->setObjectName(actionName(kCmdCancelOperation));
    progressAction_->setData(int(kCmdCancelOperation));
    connect(progressAction_, &QAction::triggered, this, [this] { dispatch(kCmdCancelOperation); });
}

void MainWindow::connectSettings() {
    program_.settings.onShowSBars = [this](int shown) {
        view_->showScrollBars(shown != 0);
        placeWindow();
    };
    program_.settings.onAutoResize = [this] { placeWindow(); };
    program_.settings.onEnableUndo = [this](int on) { program_.mainImage.SetUndoEnabled(on != 0); };
    program_.settings.onBackgroundColor = [this](std::uint32_t) { program_.useBackgroundColor(); };
    // Switching the option on checks the quantizing options and saves the settings when that check
    // returns true; switching it off does neither.
    program_.settings.onAutoQuantize = [this] {
        if (program_.settings.AutoQuantize() && checkQuantizingOptions(program_.settings))
            saveSettings(program_.settings);
    };
}

CommandTargets MainWindow::targets() { return {*file_, *edit_, *retouch_, *options_, *runs_, *help_, *this}; }

FileCommands& MainWindow::fileCommands() { return file_->commands(); }
EditCommands& MainWindow::edits() { return edit_->edits(); }
PrinterSelection& MainWindow::printerSelection() { return runs_->printerSelection(); }

QAction* MainWindow::action(int number) const {
    auto it = actions_.find(number);
    return it == actions_.end() ? nullptr : it->second;
}

// The command runs from the event loop after the present handler has returned. Whether it is
// allowed is decided when it arrives, not when it is posted, and it is dropped if the window is
// destroyed first.
void MainWindow::postCommand(int number, long param) {
    QMetaObject::invokeMethod(this, [this, number, param] { dispatch(number, param); }, Qt::QueuedConnection);
}

// The gate follows progressShown_, so it closes with showProgressMenu and opens with
// restoreMainMenu. The ranges include both ends and rest on the command numbers: a new command
// numbered between them would be let in as well.
bool MainWindow::commandAllowedNow(int number) const {
    if (!progressShown_)
        return true;
    // While a read or write runs only cancelling, scrolling and the position keys may enter.
    return number == kCmdCancelOperation || (number >= kCmdPageUp && number <= kCmdLineRight) ||
           (number >= kCmdPosSame && number <= kCmdPosCentre) || (number == kCmdExit && isExiting());
}

void MainWindow::dispatch(int number, long param) {
    if (!commandAllowedNow(number))
        return;
    // Edits, saves and other files work on the frame shown, so the play stops first.
    if (animation_.active() && !commandKeepsAnimation(number))
        stopAnimation();
    dispatchCommand(targets(), number, param);
    if (!isExiting())
        refreshMenuState();
}

MenuState MainWindow::menuState() const {
    const DIBImage& image = program_.mainImage;
    MenuState s;
    const bool loading = fileIoState(program_.engine, image) == IoState::Loading;
    s.image = !image.IsEmpty() && !loading;
    s.undo = image.HasUndo() && !loading;
    s.hasFile = !files_.isUntitled();
    s.pages = s.hasFile && files_.pages > 1;
    s.canReopen = !files_.reopenPath.empty();
    s.paletteImage = s.image && !image.IsTrueColor();
    s.trueColorImage = s.image && image.IsTrueColor();
    s.area = program_.selection.exists();
    s.detachedArea = program_.selection.isDetached();
    s.clipboardBitmap = edit_->clipboardOffersImage();
    s.animation = animation_.active();
    return s;
}

void MainWindow::refreshMenuState() {
    // While an operation runs the items keep the state they had, and the shortcut keys go on
    // obeying it; the next call made when idle brings them up to date.
    if (!isIdle())
        return;
    const MenuState state = menuState();
    for (const CommandInfo& info : menuCommands()) {
        if (info.rule == Enable::Always)
            continue;
        if (QAction* item = action(info.number))
            item->setEnabled(commandEnabled(info, state));
    }
    refreshToolbar();
}

// ---- Title and painting ----

void MainWindow::updateTitle() {
    // While an area is dragged the caption shows its rectangle.
    const SelectionState state = program_.selection.state();
    if (state == SelectionState::Drawing || state == SelectionState::MovingFrame ||
        state == SelectionState::DraggingArea || state == SelectionState::RepaintingArea)
        return;
    // While a file is read the title shows its progress; the picture still shown and its
    // name come back together once the read has ended.
    if (fileCommands().isReading())
        return;
    const std::string title = file_->titleWithFolderPlace(titleWithPage(
        mainWindowTitle(program_.mainImage, files_.currentName), files_.currentName, files_.page,
        files_.isUntitled() ? 1 : files_.pages)) + animation_.titlePart();
    setWindowTitle(QString::fromStdString(titleWithZoom(title, view_->zoom())));
}

// Only the two images the view paints redraw it: a file read beside the shown picture builds
// its own, and each repaint of the shown one would slow the read.
void MainWindow::paletteChanged(const DIBImage& image) {
    if (&image == &program_.mainImage || &image == &program_.areaImage)
        redrawMain();
}

// Paints before it returns, whereas redrawMain below only queues a paint, which Qt may merge with
// others.
void MainWindow::repaintNow() { view_->viewport()->repaint(); }
void MainWindow::redrawMain() { view_->viewport()->update(); }

int MainWindow::menuBarHeight() const { return menuBar()->sizeHint().height(); }

int MainWindow::runMessageBox(QWidget* parent, const QString& text, const QString& caption, int style) {
    MessageBoxDialog box(parent, text, caption, style);
    return runDialog(box, DialogPlacement::NotPlaced, this, program_.settings);
}

// ---- Menus ----

void MainWindow::setMenuTitles(bool shortTitles) {
    shortTitles_ = shortTitles;
    // Both title tables are read by the popup's position, so they need an entry for each top-level
    // popup of the menu layout, in the same order.
    for (std::size_t i = 0; i < popups_.size(); ++i)
        popups_[i]->setTitle(QString::fromUtf8(shortTitles ? kShortMenuTitles[i] : kFullMenuTitles[i]));
}

void MainWindow::showProgressMenu(int menu) {
    const char* text = progressMenuText(menu);
    // An empty text means this operation has no progress menu: the bar stays as it is and commands
    // are not held back.
    if (!*text)
        return;
    // The popups come off only on the first call; a further call while the menu is up merely
    // changes the text. They are removed from the bar but not deleted, so restoreMainMenu can add
    // the same ones again.
    if (!progressShown_)
        for (QMenu* popup : popups_)
            menuBar()->removeAction(popup->menuAction());
    // Removing an action that is not on the bar does nothing, so the first call can take this path
    // too.
    menuBar()->removeAction(progressAction_);
    progressAction_->setText(QString::fromUtf8(text));
    menuBar()->addAction(progressAction_);
    progressShown_ = true;
}

void MainWindow::restoreMainMenu() {
    if (!progressShown_)
        return;
    menuBar()->removeAction(progressAction_);
    // Adding them in the order buildMenus stored them restores the order of the bar.
    for (QMenu* popup : popups_)
        menuBar()->addAction(popup->menuAction());
    progressShown_ = false;
}

// Each set of titles is put on the real menu bar in turn to read its size hint, then the earlier
// set is put back. The stored widths include the window frame, while setMinimumWidth takes the
// width without it: a hint of 180 with 16 of frame is stored as 196 and gives a minimum of 180.
void MainWindow::measureMenuWidths() {
    // The widths of the window at which each set of titles fits on one line.
    const int frame = frameGeometry().width() - geometry().width();
    const bool wasShort = shortTitles_;
    setMenuTitles(false);
    fullMenuWidth_ = menuBar()->sizeHint().width() + frame;
    setMenuTitles(true);
    shortMenuWidth_ = menuBar()->sizeHint().width() + frame;
    setMenuTitles(wasShort);
    // This menu bar cannot wrap to a second line, so the window never gets narrower than
    // its one-letter titles: none of them goes behind the bar's extension button.
    setMinimumWidth(shortMenuWidth_ - frame);
}

// ---- Placement ----

PlacementInput MainWindow::placementInput() const {
    PlacementInput in;
    const DIBImage& image = program_.mainImage;
    const Settings& settings = program_.settings;
    in.hasImage = !image.IsEmpty();
    in.imageWidth = in.hasImage ? image.Width() : 0;
    in.imageHeight = in.hasImage ? image.Height() : 0;
    in.minimised = isMinimized();
    in.maximised = isMaximized() || isFullScreen();
    in.popupIcon = settings.PopupIcon() != 0;
    in.autoResize = settings.AutoResize() != 0 && !userSized_;
    in.showScrollBars = settings.ShowSBars() != 0;
    in.posMode = settings.PosMode();

    const QRect frame = frameGeometry(), inner = geometry();
    in.frameX = inner.left() - frame.left();
    in.frameY = frame.bottom() - inner.bottom();
    in.captionHeight = (inner.top() - frame.top()) - in.frameY;
    in.menuHeight = menuBar()->sizeHint().height();
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // A window of the largest client size still fits the usable desktop with its frame.
    in.fullClientWidth = available.width() - 2 * in.frameX;
    in.fullClientHeight = available.height() - in.captionHeight - 2 * in.frameY;
    in.hScrollHeight = in.vScrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    in.desktopLeft = available.left();
    in.desktopTop = available.top();
    in.desktopRight = available.left() + available.width();
    in.desktopBottom = available.top() + available.height();
    in.windowLeft = frame.left();
    in.windowTop = frame.top();
    in.windowWidth = frame.width();
    in.windowHeight = frame.height();
    in.fullMenuWidth = fullMenuWidth_;
    in.shortMenuWidth = shortMenuWidth_;
    // This menu bar never wraps: titles that do not fit move behind its extension button.
    in.menuWraps = false;
    return in;
}

void MainWindow::placeWindow() {
    if (placing_)
        return;
    placing_ = true;
    view_->setPainting(false);
    const PlacementInput in = placementInput();
    const Placement p = ::placeWindow(in);
    if (!p.skip) {
        if (p.restore)
            showNormal();
        if (p.setGeometry) {
            move(p.left, p.top);
            placedSize_ = QSize(p.width - 2 * in.frameX, p.height - in.captionHeight - 2 * in.frameY);
            resize(placedSize_);
        }
        placedScrolls_ = p.rangeX > 0 || p.rangeY > 0;
        setMenuTitles(p.shortTitles);
        view_->setScrollState(p.rangeX, p.rangeY, p.pageX, p.pageY);
    }
    view_->setPainting(true);
    placing_ = false;
    view_->viewport()->update();
}

// The menu widths are measured first because placementInput passes them on. The move and resize
// happen while starting_ is still set, so their resize events place nothing and the one
// placeWindow call below does the work.
void MainWindow::finishStarting() {
    measureMenuWidths();
    // The measuring leaves the window at the screen's corner; position mode 105 keeps it there.
    move(0, 0);
    resize(320, 400);
    starting_ = false;
    placeWindow();
    files_.setTitleFile("UNTITLED");
    updateTitle();
    refreshMenuState();
    startToolbar();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (starting_ || placing_ || isMinimized())
        return;
    // A size the placement did not ask for is the user's (or the window manager's for them).
    if (event->size() != placedSize_)
        userSized_ = true;
    placeWindow();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The parameter records whether the window was active when the event came; the toolbar is
    // shown or hidden later, when the posted command runs.
    if (event->type() == QEvent::ActivationChange && !starting_ && !isMinimized() && !isExiting())
        postCommand(kCmdActivate, isActiveWindow() ? 1 : 0);
}

// ---- Drops: the runs take the files ----

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptDrops() && !program_.run.isRunActive() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names.push_back(url.toLocalFile().toStdString());
    if (names.empty() || program_.run.isRunActive())
        return;
    event->acceptProposedAction();
    // One file opens here; a folder or several files go where DropTo sends them.
    if (names.size() == 1 && !QFileInfo(QString::fromStdString(names[0])).isDir()) {
        QMetaObject::invokeMethod(this, [this, name = names[0]] { openDropped(name); }, Qt::QueuedConnection);
        return;
    }
    // The run waits in its own loops: it starts once the drop has been answered.
    QMetaObject::invokeMethod(this, [this, names] { runs_->runDropped(names); }, Qt::QueuedConnection);
}

// ---- Commands of the shell ----

void MainWindow::openAfterStart(std::vector<std::string> names) {
    if (names.empty())
        return;
    // A posted command carries only a number and a long, so the names wait in this member until
    // openCommandLine takes them.
    commandLine_ = std::move(names);
    postCommand(kCmdOpenCommandLine);
}

void MainWindow::openCommandLine() {
    std::vector<std::string> names = std::move(commandLine_);
    commandLine_.clear();
    // With SSCycle the names are a run that repeats, as it always was; else the first is shown
    // and the others wait for Next and Previous.
    if (program_.settings.SSCycle() == 0) {
        file_->openStartingNames(names);
        return;
    }
    // The names stay as the shell split them, spaces and all.
    NameRun run{program_.run, [this](const std::string& name) { return fileCommands().openNamedFile(name); },
                [] { return askYesNo("Cancel remaining open operations ?") == kIdYes; },
                [this](bool accepted) { setAcceptDrops(accepted); }};
    runNameList(run, names, program_.settings.SSCycle() != 0);
    runs_->afterRun();
}

void MainWindow::cancelOperation() {
    if (isExiting())
        return;
    if (askYesNo("Are you sure you want to Cancel the operation?") == kIdYes) {
        requestCancel();
        // With a list of names being worked through, the run is asked to stop as well, not only
        // the operation in hand.
        if (program_.run.isRunActive())
            program_.run.requestStop();
    }
}

// When one of the program's own dialogs comes to the front, this window is no longer active but
// the application still is; the second test keeps the toolbar up then.
void MainWindow::activated(bool active) {
    // The toolbar is shown while the program is the active one.
    if (active || QGuiApplication::applicationState() == Qt::ApplicationActive)
        toolbar_->showToolbar();
    else
        toolbar_->hideToolbar();
}

void MainWindow::setPositionMode(int command) {
    program_.settings.setPosMode(command);
    placeWindow();
}

// The options just read or reset take effect on the window at once.
void MainWindow::settingsChanged() {
    applyKeySet();
    view_->showScrollBars(program_.settings.ShowSBars() != 0);
    program_.mainImage.SetUndoEnabled(program_.settings.EnableUndo() != 0);
    program_.useBackgroundColor();
    placeWindow();
}

void MainWindow::showFullScreenView(bool slideshow) {
    if (!fullScreen_) {
        fullScreen_ = std::make_unique<FullScreenView>(program_.mainImage, screen());
        connect(fullScreen_.get(), &FullScreenView::leaveRequested, this, [this] { leaveFullScreen(); });
        connect(fullScreen_.get(), &FullScreenView::folderStepRequested, this, [this](int d) { fullScreenFolderStep(d); });
        // During the show Enter and the right button are the next slide (the wait takes them);
        // once it has ended they leave the last slide, as in a plain full-screen view.
        connect(fullScreen_.get(), &FullScreenView::nextRequested, this, [this, slideshow] {
            if (!slideshow || !program_.run.isRunActive())
                leaveFullScreen();
        });
        fullScreen_->showFullScreen();
        fullScreen_->activateWindow();
        fullScreen_->setFocus();
    } else {
        fullScreen_->update();
    }
}

void MainWindow::leaveFullScreen() {
    // Without a full screen view this does nothing, which lets exitProgram call it in any case.
    // The pointer is emptied at once by release(), although the view itself lives until the event
    // loop deletes it.
    if (!fullScreen_ || leavingFullScreen_)
        return;
    leavingFullScreen_ = true;
    // Deleted later: the view may be inside one of its own event handlers.
    fullScreen_.release()->deleteLater();
    restoreMainMenu();
    placeWindow();
    activateWindow();
    leavingFullScreen_ = false;
}

// In the full-screen view outside a run the folder keys step and the view shows the new picture.
void MainWindow::fullScreenFolderStep(int direction) {
    if (!isIdle())
        return;
    file_->stepInFolder(direction);
    if (fullScreen_)
        fullScreen_->update();
}

// ---- The main image ----

void MainWindow::mainImageChanged(bool sizeChanged, bool modified) {
    if (modified)
        files_.changed = true;
    if (sizeChanged)
        placeWindow();
    else
        redrawMain();
    updateTitle();
}

bool MainWindow::settleSelection() { return program_.selection.settleDetachedArea(true); }

// ---- Exit ----

bool MainWindow::confirmExit() {
    const bool running = !isIdle() || fileIoState(program_.engine, program_.mainImage) != IoState::Idle;
    return ::confirmExit(fileCommands(), files_, running, [this] { postCommand(kCmdExit); });
}

void MainWindow::exitCommand() {
    if (confirmExit())
        exitProgram();
}

void MainWindow::exitProgram() {
    if (exited_)
        return;
    // Set before anything else, so that a second call returns at once and the close() at the end
    // is accepted by closeEvent without asking the user again.
    exited_ = true;
    beginExit();
    restoreMainMenu();
    leaveFullScreen();
    if (onExit)
        onExit();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (exited_) {
        event->accept();
        return;
    }
    if (confirmExit()) {
        exitProgram();
        event->accept();
    } else {
        event->ignore();
    }
}
