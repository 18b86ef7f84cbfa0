#pragma once
// Every command of the main window: its number, menu text, enabling rule and the operation
// of its target it runs, the layout of the five menus, and the accelerator keys. Menus,
// accelerators, toolbar and posted requests all arrive at dispatchCommand with a number.

#include <string>
#include <vector>

#include "services/command_numbers.h"
#include "shell/menu_targets.h"

// What a menu item's enabled state depends on.
enum class Enable {
    Always,
    Image,           // an image that is not being loaded
    ImageWithUndo,
    Clipboard,       // the clipboard offers a bitmap
    HasFile,         // the image came from a file (not untitled)
    Pages,           // the file has more than one page
    CanReopen,
    Area,            // a selection area is defined
    DetachedArea,
    PaletteImage,
    TrueColorImage,
    Animation,       // an animated picture is shown
};

// The plain facts the enabling rules look at.
struct MenuState {
    bool image = false;
    bool undo = false;  // an undo copy, and no load under way
    bool clipboardBitmap = false;
    bool hasFile = false;
    bool canReopen = false;
    bool pages = false;
    bool area = false;
    bool detachedArea = false;
    bool paletteImage = false;
    bool trueColorImage = false;
    bool animation = false;
};

bool ruleHolds(Enable rule, const MenuState& state);

// What a command does with its targets, given the command's number and parameter.
using CommandHandler = void (*)(const CommandTargets& targets, int command, long param);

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
void dispatchCommand(const CommandTargets& targets, int number, long param = 0);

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
