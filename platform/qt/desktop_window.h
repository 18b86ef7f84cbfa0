#pragma once
// What the desktop host asks of the main window. The window implements it, so the host
// knows no widget of the shell.

class DIBImage;
class QString;
class QWidget;

class DesktopWindow {
public:
    virtual ~DesktopWindow() = default;
    // The window itself: owner of the dialogs, and the frame and screen the metrics come from.
    virtual QWidget* ownerWidget() = 0;
    virtual int menuBarHeight() const = 0;
    virtual void showProgressTitle(const QString& title) = 0;
    virtual void restoreTitle() = 0;
    virtual void setToolbarEnabled(bool enabled) = 0;
    virtual void showProgressMenu(int menu) = 0;
    virtual void restoreMainMenu() = 0;
    // The colour table of an image changed: the window shows it again when it is one of its own.
    virtual void paletteChanged(const DIBImage& image) = 0;
    virtual void leaveFullScreen() = 0;
    // Shows the program's message box over parent as one of the window's dialogs; 0 when it
    // was closed without a button.
    virtual int runMessageBox(QWidget* parent, const QString& text, const QString& caption, int style) = 0;
};
