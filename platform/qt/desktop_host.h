#pragma once
// The host of the desktop program: reports and questions in the program's own message
// box, the event pump of long operations, progress in the main window's title, the
// progress menus and the wait cursor.

#include "platform/host.h"

class MainWindow;

class DesktopHost : public Host {
public:
    DesktopHost() = default;
    void setMainWindow(MainWindow* window) { window_ = window; }

    int messageBox(HostWindow owner, const std::string& text, const std::string& caption, int style) override;
    void processEvents() override;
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
    MainWindow* window_ = nullptr;
    bool waitCursorShown_ = false;
};
