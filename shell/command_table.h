#pragma once
// Every command of the main window: its number, menu text, enabling rule and handler,
// the layout of the five menus, and the accelerator keys. Menus, accelerators, toolbar
// and posted requests all arrive at dispatchCommand with a number from here.

#include <string>
#include <vector>

// Command numbers the shell itself names.
enum Command : int {
    kCmdPosSame = 105, kCmdPosTopLeft = 106, kCmdPosBottomLeft = 107, kCmdPosTopRight = 108,
    kCmdPosBottomRight = 109, kCmdPosCentre = 110,
    kCmdPageUp = 131, kCmdPageDown = 132, kCmdPageLeft = 133, kCmdPageRight = 134,
    kCmdLineUp = 135, kCmdLineDown = 136, kCmdLineLeft = 137, kCmdLineRight = 138,
    kCmdOpenCommandLine = 143, kCmdFullScreen = 144,
    kCmdNew = 151, kCmdOpen = 152, kCmdSave = 153, kCmdSaveAs = 154, kCmdDeleteFile = 155,
    kCmdExit = 158, kCmdUndo = 159, kCmdPaste = 162, kCmdReopen = 195,
    kCmdLoadAll = 124, kCmdSaveAll = 125, kCmdDefault = 126, kCmdContents = 127, kCmdAbout = 128,
    kCmdDiagnosis = 129,
    kCmdCancelOperation = 600, kCmdQuerySize = 800, kCmdRunPicked = 801, kCmdActivate = 802,
    kCmdHelp = 998,
};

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
    TrueColourImage,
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
    bool trueColourImage = false;
};

bool ruleHolds(Enable rule, const MenuState& state);

// The operations commands run; the main window implements them.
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
};

using CommandHandler = void (*)(CommandTarget& target, int command, long param);

struct CommandInfo {
    int number;
    const char* text;         // menu text; null for commands without a menu item
    Enable rule;
    CommandHandler handler;   // null while the command's operation is not part of the program yet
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
