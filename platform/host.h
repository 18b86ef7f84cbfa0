#pragma once
// The seam between the engine and whatever shows things to the user.
// The engine reports, asks and shows progress only through the installed host:
// the desktop host draws the program's own dialogs, the headless host writes to
// standard error, the test host records everything and answers from a script.

#include <string>

class DIBImage;

// Message-box styles and results, as the program has always numbered them.
enum MessageStyle : int {
    kMbOk = 0x00,
    kMbOkCancel = 0x01,
    kMbYesNoCancel = 0x03,
    kMbYesNo = 0x04,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
    kMbIconAsterisk = 0x40,
    kMbDefButton2 = 0x100,  // the second button answers Enter
};
enum MessageResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// An owner window, opaque to the engine; null means the main window.
using HostWindow = void*;

struct ScreenMetrics {
    int fullScreenWidth = 1024;   // client width of a maximised window
    int fullScreenHeight = 768;   // client height of a maximised window
    int menuHeight = 0;           // height of the menu bar
};

class Host {
public:
    virtual ~Host() = default;

    // Shows a message box and returns the button pressed (kIdOk, kIdCancel, kIdYes, kIdNo).
    virtual int messageBox(HostWindow owner, const std::string& text, const std::string& caption,
                           int style) = 0;
    // Processes pending window events once; long operations call it between rows. True
    // when the user asked there and then to cancel the operation.
    virtual bool processEvents() { return false; }
    // Progress of the running operation in percent, after the title changed.
    virtual void showProgressTitle(const std::string& title) {}
    // Puts the main window's normal title back.
    virtual void restoreTitle() {}
    virtual void leaveFullScreen() {}
    virtual void setToolbarEnabled(bool enabled) {}
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}
    virtual void showProgressMenu(int menu) {}
    virtual void restoreMainMenu() {}
    // The image's colour table changed: realise its palette where the display needs it.
    virtual void imagePaletteChanged(const DIBImage& image) {}
    virtual ScreenMetrics screenMetrics() const { return {}; }
};

// The installed host. The program state installs the program's one for its lifetime; engine
// code run without any talks to a headless host.
Host& host();
// Installs a host (not owned) and returns the one it replaces.
Host* installHost(Host* h);

// Installs a host for the calling thread alone, in front of the program's one, for the lifetime
// of a scope: a worker thread that must never reach the window talks to its own.
class ScopedThreadHost {
public:
    explicit ScopedThreadHost(Host& h);
    ~ScopedThreadHost();
    ScopedThreadHost(const ScopedThreadHost&) = delete;
    ScopedThreadHost& operator=(const ScopedThreadHost&) = delete;

private:
    Host* previous_;
};

// Installs a host for the lifetime of a scope (tests and the headless run).
class ScopedHost {
public:
    explicit ScopedHost(Host& h) : previous_(installHost(&h)) {}
    ~ScopedHost() { installHost(previous_); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

private:
    Host* previous_;
};
