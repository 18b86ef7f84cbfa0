#pragma once
// What the commands run: one small interface for each menu, which that menu's class in the
// main window implements, one for the runs over many files, and the window's own for the
// commands without a menu item. A row of the command table names the operation it runs and
// so the target it belongs to.

#include <type_traits>

class FileMenuCommands {
public:
    virtual ~FileMenuCommands() = default;
    virtual void newImage() = 0;
    virtual void open() = 0;
    virtual void reopen() = 0;
    // +1 the next picture of the file's folder, -1 the previous one.
    virtual void stepInFolder(int direction) = 0;
    // +1 the next page of a file of several pages, -1 the previous one.
    virtual void stepPage(int direction) = 0;
    virtual void save() = 0;
    virtual void saveAs() = 0;
    virtual void deleteFile() = 0;
    // What the picture and its file hold.
    virtual void imageInformation() = 0;
    virtual void exit() = 0;
};

class EditMenuCommands {
public:
    virtual ~EditMenuCommands() = default;
    virtual void undo() = 0;
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void deleteArea() = 0;
    // The four Capture commands, by number.
    virtual void capture(int command) = 0;
    virtual void resize() = 0;
    virtual void redimension() = 0;
    virtual void crop() = 0;
    virtual void undefineArea() = 0;
    virtual void applyArea() = 0;
    virtual void addText() = 0;
    virtual void flip(bool horizontal) = 0;
    virtual void rotate(bool clockwise) = 0;
};

class RetouchMenuCommands {
public:
    virtual ~RetouchMenuCommands() = default;
    // The colour adjustments, by the command of their row.
    virtual void adjust(int command) = 0;
    virtual void interactiveRgb() = 0;
    virtual void grayScale() = 0;
    virtual void negative() = 0;
    virtual void paletteEntry() = 0;
    virtual void colorDepth() = 0;
    virtual void imageFilters() = 0;
};

class OptionsMenuCommands {
public:
    virtual ~OptionsMenuCommands() = default;
    virtual void fullScreen() = 0;
    // Fit to window, Actual size, Zoom in and Zoom out, by number.
    virtual void zoom(int command) = 0;
    virtual void interfaceOptions() = 0;
    virtual void backgroundColor() = 0;
    virtual void quantizing() = 0;
    virtual void jpegIo() = 0;
    virtual void memoryOptions() = 0;
    virtual void loadAllSettings() = 0;
    virtual void saveAllSettings() = 0;
    virtual void defaultSettings() = 0;
    // The play of an animated picture: pause and go on, or one frame on (paused).
    virtual void pauseAnimation() = 0;
    virtual void nextFrame() = 0;
};

// Many files at once: the multiple-open dialog and its run, the slideshow, the contact
// sheet and printing, whichever menu their items are in.
class RunCommands {
public:
    virtual ~RunCommands() = default;
    virtual void multipleOpen() = 0;
    // Posted once the multiple-open dialog has closed: runs the files it picked.
    virtual void runPicked() = 0;
    virtual void print() = 0;
    virtual void printerSetup() = 0;
    virtual void slideshowOptions() = 0;
    virtual void printerOptions() = 0;
    virtual void contactSheetOptions() = 0;
};

class HelpMenuCommands {
public:
    virtual ~HelpMenuCommands() = default;
    virtual void contents() = 0;
    virtual void about() = 0;
    virtual void diagnosis() = 0;
    virtual void deviceCaps() = 0;
};

// The window's own: placement and scrolling keys, and requests posted to it.
class WindowCommands {
public:
    virtual ~WindowCommands() = default;
    virtual void setPositionMode(int command) = 0;
    virtual void scroll(int command) = 0;
    // Opens the names given on the command line, once the event loop runs.
    virtual void openCommandLine() = 0;
    virtual void cancelOperation() = 0;
    virtual void activated(bool active) = 0;
    // kCmdLeftKey to kCmdDeleteKey.
    virtual void presentDayKey(int command) = 0;
};

// The targets one dispatch reaches.
struct CommandTargets {
    FileMenuCommands& file;
    EditMenuCommands& edit;
    RetouchMenuCommands& retouch;
    OptionsMenuCommands& options;
    RunCommands& runs;
    HelpMenuCommands& help;
    WindowCommands& window;

    template <class Target>
    Target& of() const {
        if constexpr (std::is_same_v<Target, FileMenuCommands>) return file;
        else if constexpr (std::is_same_v<Target, EditMenuCommands>) return edit;
        else if constexpr (std::is_same_v<Target, RetouchMenuCommands>) return retouch;
        else if constexpr (std::is_same_v<Target, OptionsMenuCommands>) return options;
        else if constexpr (std::is_same_v<Target, RunCommands>) return runs;
        else if constexpr (std::is_same_v<Target, HelpMenuCommands>) return help;
        else {
            static_assert(std::is_same_v<Target, WindowCommands>, "not a command target");
            return window;
        }
    }
};
