#pragma once
// The host of the desktop program: reports and questions in the program's own message
// box, the event pump of long operations, progress in the main window's title, the
// progress menus and the wait cursor.

#include <QString>
#include <functional>

#include "platform/host.h"

class DesktopWindow;
class QWidget;

class DesktopHost : public Host {
public:
    // Shows the program's message box while there is no main window; 0 when it was closed.
    using MessageBoxRunner = std::function<int(QWidget* parent, const QString& text, const QString& caption, int style)>;

    explicit DesktopHost(MessageBoxRunner boxWithoutWindow) : boxWithoutWindow_(std::move(boxWithoutWindow)) {}
    void setMainWindow(DesktopWindow* window) { window_ = window; }

    int messageBox(HostWindow owner, const std::string& text, const std::string& caption, int style) override;
    bool processEvents() override;
    void showProgressTitle(const std::string& title) override;
    void restoreTitle() override;
    void leaveFullScreen() override;
    void setToolbarEnabled(bool enabled) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    void showProgressMenu(int menu) override;
    void restoreMainMenu() override;
    void imagePaletteChanged(const DIBImage& image) override;
    ScreenMetrics screenMetrics() const override;

private:
    MessageBoxRunner boxWithoutWindow_;
    DesktopWindow* window_ = nullptr;
    bool waitCursorShown_ = false;
};
