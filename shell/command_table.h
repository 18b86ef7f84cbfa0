#pragma once
// Every command of the main window: its number, menu text, enabling rule and handler,
// the layout of the five menus, and the accelerator keys. Menus, accelerators, toolbar
// and posted requests all arrive at dispatchCommand with a number from here.

#include <string>
#include <vector>

#include "services/command_numbers.h"

// What a menu item's enabled state depends on.
enum class Enable {
    Always,
    Image,           // an image that is not being loaded
    ImageWithUndo,
    Clipboard,       // the clipboard offers a bitmap
    HasFile,         // the image came from a file (not untitled)
    CanReopen,
    Area,            // a selection area is defined
    DetachedArea,
    PaletteImage,
    TrueColorImage,
};

// The plain facts the enabling rules look at.
struct MenuState {
    bool image = false;
    bool undo = false;
    bool clipboardBitmap = false;
    bool hasFile = false;
    bool canReopen = false;
    bool area = false;
    bool detachedArea = false;
    bool paletteImage = false;
    bool trueColorImage = false;
};

bool ruleHolds(Enable rule, const MenuState& state);

// The operations commands run: the main window's command interface, which it implements.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual void openCommand() = 0;
    virtual void reopenCommand() = 0;
    virtual void saveCommand() = 0;
    virtual void saveAsCommand() = 0;
    virtual void deleteCommand() = 0;
    virtual void exitCommand() = 0;
    virtual void undoCommand() = 0;
    virtual void flipCommand(bool horizontal) = 0;
    virtual void rotateCommand(bool clockwise) = 0;
    virtual void grayScaleCommand() = 0;
    virtual void negativeCommand() = 0;
    virtual void fullScreenCommand() = 0;
    virtual void loadAllSettings() = 0;
    virtual void saveAllSettings() = 0;
    virtual void defaultSettings() = 0;
    virtual void diagnosis() = 0;
    virtual void setPositionMode(int mode) = 0;
    virtual void keyboardScroll(int command) = 0;
    virtual void openCommandLine() = 0;
    virtual void cancelOperation() = 0;
    virtual void activated(bool active) = 0;
    // Selection area, geometry and clipboard
    virtual void newCommand() = 0;
    virtual void resizeCommand() = 0;
    virtual void redimensionCommand() = 0;
    virtual void cropCommand() = 0;
    virtual void undefineCommand() = 0;
    virtual void applyAreaCommand() = 0;
    virtual void cutCommand() = 0;
    virtual void copyCommand() = 0;
    virtual void pasteCommand() = 0;
    virtual void deleteAreaCommand() = 0;
    virtual void captureCommand(int command) = 0;

    // Retouch and option dialogs
    virtual void adjustCommand(int /*command*/) {}
    virtual void colorDepthCommand() {}
    virtual void quantizingCommand() {}
    virtual void jpegOptionsCommand() {}
    virtual void filterCommand() {}
    virtual void paletteEntryCommand() {}
    virtual void backgroundColorCommand() {}
    virtual void curvesCommand() {}
    virtual void addTextCommand() {}

    // Many files at once: the multiple-open dialog, its run, slideshow, contact sheet and printing
    virtual void multipleOpenCommand() {}
    virtual void runPickedCommand() {}
    virtual void slideshowOptionsCommand() {}
    virtual void printerOptionsCommand() {}
    virtual void contactSheetOptionsCommand() {}
    virtual void printCommand() {}
    virtual void printerSetupCommand() {}

    // Toolbar, option dialogs and help
    virtual void helpContentsCommand() {}
    virtual void aboutCommand() {}
    virtual void interfaceOptionsCommand() {}
    virtual void memoryOptionsCommand() {}
    virtual void deviceCapsCommand() {}

    // Zoom and fit
    virtual void zoomCommand(int command) = 0;
    // Next and previous in the folder
    virtual void folderStepCommand(int direction) = 0;
};

// What a command does with the window, given the command's number and parameter.
using CommandHandler = void (*)(CommandTarget& window, int command, long param);

struct CommandInfo {
    int number;
    const char* text;         // menu text; null for commands without a menu item
    Enable rule;
    CommandHandler handler;   // null: the item is shown and stays grayed
};

// The entry for a command number, or null for a number that does nothing.
const CommandInfo* findCommand(int number);
// Every command with a menu item, in table order.
const std::vector<CommandInfo>& menuCommands();

// Enabled: it has an operation and its rule holds.
bool commandEnabled(const CommandInfo& info, const MenuState& state);
// Runs the command's handler; unknown numbers and commands without an operation do nothing.
void dispatchCommand(CommandTarget& target, int number, long param = 0);

// The menu layout, walked in order to build the menu bar.
struct MenuEntry {
    enum Kind { Popup, EndPopup, Item, Separator } kind;
    int command;        // Item
    const char* title;  // Popup
};
const std::vector<MenuEntry>& menuLayout();

// The five pop-up titles, full and one letter.
inline constexpr const char* kFullMenuTitles[5] = {"&File", "&Edit", "&Retouch", "&Options", "&Help"};
inline constexpr const char* kShortMenuTitles[5] = {"&F", "&E", "&R", "&O", "&H"};

// Accelerators as key text in the portable notation ("Ctrl+PgDown").
struct Accelerator {
    const char* key;
    int command;
};
const std::vector<Accelerator>& accelerators();

// The one-item progress menus 2 to 6 (command 600); "" for other numbers.
const char* progressMenuText(int menu);
