/*
 * Passes the requests of long operations on to the main window while there is one, and does the
 * rest through Qt's application object. Without a window the title, menu, toolbar and palette
 * requests do nothing, and message boxes go through the runner given at construction. One flag
 * records whether the host has put a wait cursor on Qt's stack of override cursors; the wait
 * cursor calls set it and the message box reads it.
 */
#include "platform/qt/desktop_host.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

#include "platform/qt/desktop_window.h"

int DesktopHost::messageBox(HostWindow owner, const std::string& text, const std::string& caption, int style) {
    // With no owner given, an active modal dialog goes before the main window as the parent, so
    // the box belongs to the dialog in front.
    QWidget* parent = owner ? static_cast<QWidget*>(owner) : (window_ ? window_->ownerWidget() : nullptr);
    if (!owner && QApplication::activeModalWidget())
        parent = QApplication::activeModalWidget();
    // The box must be usable even while a long operation shows the wait cursor.
    const bool cursorOverridden = waitCursorShown_;
    // The arrow is pushed over the wait cursor, so a single restore after the box brings the wait
    // cursor back. The flag was read once before the box, which keeps push and pop matched.
    if (cursorOverridden)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString boxText = QString::fromStdString(text), boxCaption = QString::fromStdString(caption);
    int result = window_ ? window_->runMessageBox(parent, boxText, boxCaption, style)
                         : boxWithoutWindow_(parent, boxText, boxCaption, style);
    if (cursorOverridden)
        QApplication::restoreOverrideCursor();
    return result == 0 ? kIdCancel : result;
}

// A cancel from the progress menu arrives as a request of its own, during the events.
bool DesktopHost::processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return false;
}

void DesktopHost::showProgressTitle(const std::string& title) {
    if (window_)
        window_->showProgressTitle(QString::fromStdString(title));
}

void DesktopHost::restoreTitle() {
    if (window_)
        window_->restoreTitle();
}

void DesktopHost::leaveFullScreen() {
    if (window_)
        window_->leaveFullScreen();
}

void DesktopHost::setToolbarEnabled(bool enabled) {
    if (window_)
        window_->setToolbarEnabled(enabled);
}

void DesktopHost::beginWaitCursor() {
    // Override cursors stack, so a second begin must not push another. The calls are not counted:
    // the first end takes the cursor off.
    if (!waitCursorShown_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursorShown_ = true;
    }
}

void DesktopHost::endWaitCursor() {
    if (waitCursorShown_) {
        QApplication::restoreOverrideCursor();
        waitCursorShown_ = false;
    }
}

void DesktopHost::showProgressMenu(int menu) {
    if (window_)
        window_->showProgressMenu(menu);
}

void DesktopHost::restoreMainMenu() {
    if (window_)
        window_->restoreMainMenu();
}

void DesktopHost::imagePaletteChanged(const DIBImage& image) {
    if (window_)
        window_->paletteChanged(image);
}

ScreenMetrics DesktopHost::screenMetrics() const {
    QWidget* window = window_ ? window_->ownerWidget() : nullptr;
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    ScreenMetrics m;
    if (!screen)
        return m;
    const QRect available = screen->availableGeometry();
    // What the frame adds on both sides together: a frame 1016 wide around an inside of 1000 gives
    // 16. Taking it off the available area leaves the largest inside that still fits the screen
    // with its frame.
    const int frameWidth = window ? window->frameGeometry().width() - window->geometry().width() : 0;
    const int frameHeight = window ? window->frameGeometry().height() - window->geometry().height() : 0;
    m.fullScreenWidth = available.width() - frameWidth;
    m.fullScreenHeight = available.height() - frameHeight;
    m.menuHeight = window_ ? window_->menuBarHeight() : 0;
    return m;
}
