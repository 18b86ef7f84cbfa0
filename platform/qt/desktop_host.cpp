#include "platform/qt/desktop_host.h"

#include <QApplication>
#include <QCursor>
#include <QMenuBar>
#include <QScreen>

#include "shell/ui/dialog_frame.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

int DesktopHost::messageBox(HostWindow owner, const std::string& text, const std::string& caption, int style) {
    QWidget* parent = owner ? static_cast<QWidget*>(owner) : static_cast<QWidget*>(window_);
    if (!owner && QApplication::activeModalWidget())
        parent = QApplication::activeModalWidget();
    // The box must be usable even while a long operation shows the wait cursor.
    const bool cursorOverridden = waitCursorShown_;
    if (cursorOverridden)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    MessageBoxDialog box(parent, QString::fromStdString(text), QString::fromStdString(caption), style);
    int result = window_ ? runDialog(box, DialogPlacement::NotPlaced, window_, window_->program().settings)
                         : box.exec();
    if (cursorOverridden)
        QApplication::restoreOverrideCursor();
    return result == 0 ? kIdCancel : result;
}

void DesktopHost::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void DesktopHost::showProgressTitle(const std::string& title) {
    if (window_)
        window_->setWindowTitle(QString::fromStdString(title));
}

void DesktopHost::restoreTitle() {
    if (window_)
        window_->updateTitle();
}

void DesktopHost::leaveFullScreen() {
    if (window_)
        window_->leaveFullScreen();
}

void DesktopHost::setToolbarEnabled(bool) {
    // The toolbar joins the window with its own work; nothing to enable yet.
}

void DesktopHost::beginWaitCursor() {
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

void DesktopHost::imagePaletteChanged(const DIBImage&) {
    // Colour tables are drawn directly; the view only needs to be painted again.
    if (window_)
        window_->redrawMain();
}

ScreenMetrics DesktopHost::screenMetrics() const {
    QScreen* screen = window_ ? window_->screen() : QGuiApplication::primaryScreen();
    ScreenMetrics m;
    if (!screen)
        return m;
    const QRect available = screen->availableGeometry();
    const int frameWidth = window_ ? window_->frameGeometry().width() - window_->geometry().width() : 0;
    const int frameHeight = window_ ? window_->frameGeometry().height() - window_->geometry().height() : 0;
    m.fullScreenWidth = available.width() - frameWidth;
    m.fullScreenHeight = available.height() - frameHeight;
    m.menuHeight = window_ ? window_->menuBar()->sizeHint().height() : 0;
    return m;
}
