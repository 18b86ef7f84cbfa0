/*
 * Ties command numbers to menu texts, enabling rules and operations. The rows stand in two tables,
 * one for commands with a menu item and one for the rest; the colour adjustments join the first
 * when it is first asked for. A number given to dispatchCommand leads to its row, and the row's
 * handler picks one target out of CommandTargets and calls one operation on it. Graying takes a
 * separate path, where commandEnabled holds the row's rule against a MenuState. The layout and the
 * keys name commands by number alone, so a number works only if it has a row.
 */
#include "shell/command_table.h"

#include <algorithm>

#include "retouch/adjustments.h"

// Looks at nothing but the given state, so the caller must fill a fresh MenuState before asking. A
// new Enable value needs its own case here, or its items stay grayed.
bool ruleHolds(Enable rule, const MenuState& s) {
    switch (rule) {
    case Enable::Always: return true;
    case Enable::Image: return s.image;
    // Edit > Delete empties the image and keeps it for Undo.
    case Enable::ImageWithUndo: return s.undo;
    // Does not ask for an image: pasting is possible into an empty window.
    case Enable::Clipboard: return s.clipboardBitmap;
    case Enable::HasFile: return s.hasFile;
    case Enable::CanReopen: return s.canReopen;
    case Enable::Pages: return s.pages;
    case Enable::Area: return s.area;
    // Both facts are needed: an area that is defined but not detached enables Crop and Undefine,
    // yet not Apply.
    case Enable::DetachedArea: return s.area && s.detachedArea;
    // The palette and true-colour rules also ask for the image, so a kind flag left set without a
    // usable image enables nothing.
    case Enable::PaletteImage: return s.image && s.paletteImage;
    case Enable::TrueColorImage: return s.image && s.trueColorImage;
    case Enable::Animation: return s.image && s.animation;
    }
    // Reached only by a value outside the enumeration; such a rule counts as not holding.
    return false;
}

namespace {
using File = FileMenuCommands;
using Edit = EditMenuCommands;
using Retouch = RetouchMenuCommands;
using Options = OptionsMenuCommands;
using Runs = RunCommands;
using Help = HelpMenuCommands;
using Window = WindowCommands;

// Finds the class a member function pointer belongs to, so a table row names only the operation
// and not its target as well. The general template is left undefined: an operation of another
// shape, such as one that returns a value, fails to compile instead of picking a wrong target.
template <class>
struct TargetOf;
// For a pointer to File::open, which has the type void (File::*)(), Target becomes File; the
// arguments are matched but not used.
template <class Target, class... Arguments>
struct TargetOf<void (Target::*)(Arguments...)> {
    using type = Target;
};
// The handler that runs one operation on the target it belongs to: run<&Edit::undo>, or
// runWithNumber<&Edit::capture> for an operation that tells its commands apart by number.
template <auto Operation>
constexpr CommandHandler run = [](const CommandTargets& targets, int, long) {
    (targets.of<typename TargetOf<decltype(Operation)>::type>().*Operation)();
};
// Passes the command number on, so one operation can serve several rows: the four capture commands
// all reach Edit::capture, which gets the number to tell them apart. The lambdas here capture
// nothing, since only such a lambda converts to the plain function pointer that CommandHandler is.
template <auto Operation>
constexpr CommandHandler runWithNumber = [](const CommandTargets& targets, int command, long) {
    (targets.of<typename TargetOf<decltype(Operation)>::type>().*Operation)(command);
};

// Handlers that several rows share.
constexpr CommandHandler folderStep = [](const CommandTargets& t, int command, long) {
    // Any number but kCmdNextInFolder steps back, so only the two folder commands may share this
    // handler.
    t.file.stepInFolder(command == kCmdNextInFolder ? 1 : -1);
};
// Works as folderStep does, on the pages of one file: 1 for the next page, -1 for every other
// number that gets here.
constexpr CommandHandler pageStep = [](const CommandTargets& t, int command, long) {
    t.file.stepPage(command == kCmdNextPage ? 1 : -1);
};
// The operation takes true for horizontal; the vertical row gets there by not being the horizontal
// number.
constexpr CommandHandler flip = [](const CommandTargets& t, int command, long) { t.edit.flip(command == kCmdFlipHorizontal); };
// True turns right, false left.
constexpr CommandHandler rotate = [](const CommandTargets& t, int command, long) { t.edit.rotate(command == kCmdRotateRight); };
// A real handler with an empty body, unlike a null one: commandEnabled counts its rows as having
// an operation, while dispatching them changes nothing.
constexpr CommandHandler nothing = [](const CommandTargets&, int, long) {};

// The commands of the menus; the colour adjustments come from their own rows.
const std::vector<CommandInfo> kMenuCommands = {
    {kCmdNew, "&New...", Enable::Always, run<&File::newImage>},
    {kCmdOpen, "&Open...", Enable::Always, run<&File::open>},
    {kCmdReopen, "R&eopen", Enable::CanReopen, run<&File::reopen>},
    {kCmdMultipleOpen, "&Multiple open...", Enable::Always, run<&Runs::multipleOpen>},
    {kCmdNextInFolder, "Nex&t in folder\tSpace", Enable::HasFile, folderStep},
    {kCmdPreviousInFolder, "Pre&vious in folder\tBackspace", Enable::HasFile, folderStep},
    {kCmdNextPage, "Next pa&ge\tShift+PgDown", Enable::Pages, pageStep},
    {kCmdPreviousPage, "Previo&us page\tShift+PgUp", Enable::Pages, pageStep},
    {kCmdSave, "&Save", Enable::Image, run<&File::save>},
    {kCmdSaveAs, "Save &as...", Enable::Image, run<&File::saveAs>},
    {kCmdDeleteFile, "&Delete...", Enable::HasFile, run<&File::deleteFile>},
    {kCmdImageInformation, "Image &information...", Enable::HasFile, run<&File::imageInformation>},
    {kCmdPrint, "&Print", Enable::Image, run<&Runs::print>},
    {kCmdPrinterSetup, "P&rinter setup...", Enable::Always, run<&Runs::printerSetup>},
    {kCmdExit, "E&xit", Enable::Always, run<&File::exit>},
    {kCmdUndo, "&Undo\tAlt+BkSp", Enable::ImageWithUndo, run<&Edit::undo>},
    {kCmdCut, "Cu&t\tShift+Del", Enable::Image, run<&Edit::cut>},
    {kCmdCopy, "&Copy\tCtrl+Ins", Enable::Image, run<&Edit::copy>},
    {kCmdPaste, "&Paste\tShift+Ins", Enable::Clipboard, run<&Edit::paste>},
    {kCmdDelete, "&Delete\tCtrl+Del", Enable::Image, run<&Edit::deleteArea>},
    {kCmdCaptureWindow, "&Window", Enable::Always, runWithNumber<&Edit::capture>},
    {kCmdCaptureClientArea, "&Client Area", Enable::Always, runWithNumber<&Edit::capture>},
    {kCmdCaptureDesktopArea, "Desktop &Area", Enable::Always, runWithNumber<&Edit::capture>},
    {kCmdCaptureDesktop, "&Desktop", Enable::Always, runWithNumber<&Edit::capture>},
    {kCmdResize, "Re&size...\tCtrl+R", Enable::Image, run<&Edit::resize>},
    {kCmdRedimension, "Red&imension...", Enable::Image, run<&Edit::redimension>},
    {kCmdCrop, "Cr&op!", Enable::Area, run<&Edit::crop>},
    {kCmdUndefineArea, "U&ndefine!", Enable::Area, run<&Edit::undefineArea>},
    {kCmdApplyArea, "Appl&y!", Enable::DetachedArea, run<&Edit::applyArea>},
    {kCmdAddText, "&Add Text...", Enable::Image, run<&Edit::addText>},
    {kCmdFlipHorizontal, "Flip &Horizontal!", Enable::Image, flip},
    {kCmdFlipVertical, "Flip &Vertical!", Enable::Image, flip},
    {kCmdRotateLeft, "Rotate &Left!", Enable::Image, rotate},
    {kCmdRotateRight, "Rotate &Right!", Enable::Image, rotate},
    {kCmdInteractiveRgb, "Interactive &RGB...", Enable::Image, run<&Retouch::interactiveRgb>},
    {kCmdGrayScale, "Gray&Scale!", Enable::Image, run<&Retouch::grayScale>},
    {kCmdNegative, "&Negative!", Enable::Image, run<&Retouch::negative>},
    {kCmdPaletteEntry, "&Palette entry...", Enable::PaletteImage, run<&Retouch::paletteEntry>},
    {kCmdColorDepth, "Color &Depth...", Enable::Image, run<&Retouch::colorDepth>},
    {kCmdImageFilters, "Image &filters...", Enable::TrueColorImage, run<&Retouch::imageFilters>},
    {kCmdFullScreen, "&Full screen!\tCtrl+F", Enable::Image, run<&Options::fullScreen>},
    {kCmdFitToWindow, "Fit to &window", Enable::Image, runWithNumber<&Options::zoom>},
    {kCmdActualSize, "&Actual size\tCtrl+0", Enable::Image, runWithNumber<&Options::zoom>},
    {kCmdZoomIn, "Zoom i&n\tCtrl+=", Enable::Image, runWithNumber<&Options::zoom>},
    {kCmdZoomOut, "Zoom &out\tCtrl+-", Enable::Image, runWithNumber<&Options::zoom>},
    {kCmdPauseAnimation, "Pa&use animation\tP", Enable::Animation, run<&Options::pauseAnimation>},
    {kCmdNextFrame, "Next f&rame\t.", Enable::Animation, run<&Options::nextFrame>},
    {kCmdInterface, "&Interface...", Enable::Always, run<&Options::interfaceOptions>},
    {kCmdBackgroundColor, "Bac&kground color...", Enable::Image, run<&Options::backgroundColor>},
    {kCmdQuantizing, "&Quantizing...", Enable::Always, run<&Options::quantizing>},
    {kCmdJpegIo, "&Jpeg I/O...", Enable::Always, run<&Options::jpegIo>},
    {kCmdSlideshow, "&Slideshow...", Enable::Always, run<&Runs::slideshowOptions>},
    {kCmdPrinterOptions, "&Printer...", Enable::Always, run<&Runs::printerOptions>},
    {kCmdContactSheet, "&Contact Sheet...", Enable::Always, run<&Runs::contactSheetOptions>},
    {kCmdMemory, "&Memory...", Enable::Always, run<&Options::memoryOptions>},
    {kCmdLoadAll, "&Load all!", Enable::Always, run<&Options::loadAllSettings>},
    {kCmdSaveAll, "Sa&ve all!", Enable::Always, run<&Options::saveAllSettings>},
    {kCmdDefault, "&Default!", Enable::Always, run<&Options::defaultSettings>},
    {kCmdContents, "&Contents", Enable::Always, run<&Help::contents>},
    {kCmdAbout, "&About...", Enable::Always, run<&Help::about>},
    {kCmdDiagnosis, "&Diagnosis", Enable::Always, run<&Help::diagnosis>},
    {kCmdDeviceCaps, "Device Ca&ps", Enable::Always, run<&Help::deviceCaps>},
};

// Commands that have no menu item: accelerators, posted requests, control numbers.
const std::vector<CommandInfo> kOtherCommands = {
    {kCmdPosSame, nullptr, Enable::Always, runWithNumber<&Window::setPositionMode>},
    {kCmdPosTopLeft, nullptr, Enable::Always, runWithNumber<&Window::setPositionMode>},
    {kCmdPosBottomLeft, nullptr, Enable::Always, runWithNumber<&Window::setPositionMode>},
    {kCmdPosTopRight, nullptr, Enable::Always, runWithNumber<&Window::setPositionMode>},
    {kCmdPosBottomRight, nullptr, Enable::Always, runWithNumber<&Window::setPositionMode>},
    {kCmdPosCentre, nullptr, Enable::Always, runWithNumber<&Window::setPositionMode>},
    {kCmdPageUp, nullptr, Enable::Always, runWithNumber<&Window::scroll>},
    {kCmdPageDown, nullptr, Enable::Always, runWithNumber<&Window::scroll>},
    {kCmdPageLeft, nullptr, Enable::Always, runWithNumber<&Window::scroll>},
    {kCmdPageRight, nullptr, Enable::Always, runWithNumber<&Window::scroll>},
    {kCmdLineUp, nullptr, Enable::Always, runWithNumber<&Window::scroll>},
    {kCmdLineDown, nullptr, Enable::Always, runWithNumber<&Window::scroll>},
    {kCmdLineLeft, nullptr, Enable::Always, runWithNumber<&Window::scroll>},
    {kCmdLineRight, nullptr, Enable::Always, runWithNumber<&Window::scroll>},
    {kCmdHelp, nullptr, Enable::Always, run<&Help::contents>},
    {kCmdOpenCommandLine, nullptr, Enable::Always, run<&Window::openCommandLine>},
    {kCmdCancelOperation, nullptr, Enable::Always, run<&Window::cancelOperation>},
    {kCmdQuerySize, nullptr, Enable::Always, nullptr},
    {kCmdRunPicked, nullptr, Enable::Always, run<&Runs::runPicked>},
    {kCmdActivate, nullptr, Enable::Always, [](const CommandTargets& t, int, long param) { t.window.activated(param != 0); }},
    {kCmdLeftKey, nullptr, Enable::Always, runWithNumber<&Window::presentDayKey>},
    {kCmdRightKey, nullptr, Enable::Always, runWithNumber<&Window::presentDayKey>},
    {kCmdEscapeKey, nullptr, Enable::Always, runWithNumber<&Window::presentDayKey>},
    {kCmdDeleteKey, nullptr, Enable::Always, runWithNumber<&Window::presentDayKey>},
    // Control numbers of the Interface Options dialog arrive here and do nothing.
    {kCtlDropSlideshow, nullptr, Enable::Always, nothing}, {kCtlDropBatch, nullptr, Enable::Always, nothing},
    {kCtlDropPrinter, nullptr, Enable::Always, nothing}, {kCtlDropContactSheet, nullptr, Enable::Always, nothing},
    {kCtlWarnJpegGsSave, nullptr, Enable::Always, nothing}, {kCtlWarnAllSaves, nullptr, Enable::Always, nothing},
    {kCtlPopupIcon, nullptr, Enable::Always, nothing}, {kCtlClipboardDependent, nullptr, Enable::Always, nothing},
    {kCtlClipboardIndependent, nullptr, Enable::Always, nothing}, {kCtlInterface142, nullptr, Enable::Always, nothing},
    {kCtlEnableUndo, nullptr, Enable::Always, nothing}, {kCtlAutoQuantize, nullptr, Enable::Always, nothing},
    {kCtlAnimateAreaFrame, nullptr, Enable::Always, nothing},
};

// The four makers below fill only the fields their kind uses: a popup carries a title, an item a
// command number, and the others neither. An item's text is not held here; it stands in the row of
// its command.
MenuEntry popup(const char* title) { return {MenuEntry::Popup, 0, title}; }
MenuEntry item(int command) { return {MenuEntry::Item, command, nullptr}; }
MenuEntry separator() { return {MenuEntry::Separator, 0, nullptr}; }
// Closes the popup opened last, so popups nest like brackets.
MenuEntry end() { return {MenuEntry::EndPopup, 0, nullptr}; }

// A flat list that is read in order, with nesting given by popup() and end(): Capture opens inside
// Edit, and its own end() returns to Edit before the separator that follows. A missing end() would
// put all later menus inside the open one. The order here is that of the menus and need not match
// the command table. The outer titles keep the order of kFullMenuTitles. Gamma, contrast and the
// other adjustments listed under Retouch have no row in kMenuCommands; theirs come from
// adjustments().
const std::vector<MenuEntry> kLayout = {
    popup("&File"), item(kCmdNew), separator(), item(kCmdOpen), item(kCmdReopen), item(kCmdMultipleOpen), item(kCmdNextInFolder), item(kCmdPreviousInFolder), item(kCmdNextPage), item(kCmdPreviousPage), separator(),
    item(kCmdSave), item(kCmdSaveAs), separator(), item(kCmdDeleteFile), item(kCmdImageInformation), separator(), item(kCmdPrint), item(kCmdPrinterSetup), separator(),
    item(kCmdExit), end(),
    popup("&Edit"), item(kCmdUndo), item(kCmdCut), item(kCmdCopy), item(kCmdPaste), item(kCmdDelete), separator(),
    popup("Captur&e"), item(kCmdCaptureWindow), item(kCmdCaptureClientArea), item(kCmdCaptureDesktopArea), item(kCmdCaptureDesktop), end(), separator(),
    item(kCmdResize), item(kCmdRedimension), item(kCmdCrop), item(kCmdUndefineArea), item(kCmdApplyArea), item(kCmdAddText), item(kCmdFlipHorizontal), item(kCmdFlipVertical),
    item(kCmdRotateLeft), item(kCmdRotateRight), end(),
    popup("&Retouch"), item(kCmdGamma), item(kCmdColorBalance), item(kCmdContrast), item(kCmdHsv), item(kCmdYCbCr), item(kCmdInteractiveRgb),
    item(kCmdExpEnhance), item(kCmdLogEnhance), item(kCmdSineHEnhance), item(kCmdGrayScale), item(kCmdNegative), item(kCmdPaletteEntry), item(kCmdColorDepth), item(kCmdImageFilters), end(),
    popup("&Options"), item(kCmdFullScreen), item(kCmdFitToWindow), item(kCmdActualSize), item(kCmdZoomIn), item(kCmdZoomOut), item(kCmdPauseAnimation), item(kCmdNextFrame), separator(), item(kCmdInterface), item(kCmdBackgroundColor), item(kCmdQuantizing), item(kCmdJpegIo), item(kCmdSlideshow),
    item(kCmdPrinterOptions), item(kCmdContactSheet), item(kCmdMemory), separator(), item(kCmdLoadAll), item(kCmdSaveAll), item(kCmdDefault), end(),
    popup("&Help"), item(kCmdContents), separator(), item(kCmdAbout), separator(), item(kCmdDiagnosis), item(kCmdDeviceCaps), end(),
};

// Several keys may lead to one command, as Alt+Backspace and Ctrl+Z both do to Undo, but a key
// should stand here once. The older keys come first and keep their meaning: Ctrl+S and Ctrl+C set
// window positions here and do not save or copy. The key named after the tab in a menu text is
// written separately, in places with another spelling (Alt+BkSp), so a changed key means an edit
// in both tables.
const std::vector<Accelerator> kAccelerators = {
    {"PgUp", kCmdPageUp}, {"PgDown", kCmdPageDown}, {"Home", kCmdPageLeft}, {"End", kCmdPageRight},
    {"Up", kCmdLineUp}, {"Down", kCmdLineDown}, {"Left", kCmdLineLeft}, {"Right", kCmdLineRight},
    {"Alt+Backspace", kCmdUndo}, {"Shift+Del", kCmdCut}, {"Ctrl+Ins", kCmdCopy}, {"Shift+Ins", kCmdPaste},
    {"Ctrl+Del", kCmdDelete}, {"Ctrl+R", kCmdResize}, {"Ctrl+F", kCmdFullScreen}, {"Ctrl+S", kCmdPosSame},
    {"Ctrl+Home", kCmdPosTopLeft}, {"Ctrl+End", kCmdPosBottomLeft}, {"Ctrl+PgUp", kCmdPosTopRight}, {"Ctrl+PgDown", kCmdPosBottomRight},
    {"Ctrl+C", kCmdPosCentre}, {"F1", kCmdHelp},
    // The usual desktop keys, where the table above leaves them free.
    {"Space", kCmdNextInFolder}, {"Backspace", kCmdPreviousInFolder},
    {"Shift+PgDown", kCmdNextPage}, {"Shift+PgUp", kCmdPreviousPage},
    {"Ctrl+=", kCmdZoomIn}, {"Ctrl++", kCmdZoomIn}, {"Ctrl+-", kCmdZoomOut}, {"Ctrl+0", kCmdActualSize},
    {"P", kCmdPauseAnimation}, {".", kCmdNextFrame},
    {"Ctrl+O", kCmdOpen}, {"Ctrl+Z", kCmdUndo}, {"Ctrl+V", kCmdPaste}, {"Ctrl+Q", kCmdExit},
};

// Takes the table by value and adds to that copy, so kMenuCommands itself stays as written. The
// new rows come last, in the order of adjustments().
std::vector<CommandInfo> withAdjustments(std::vector<CommandInfo> commands) {
    // All adjustments share one handler, which passes the number on to Retouch::adjust. The row
    // keeps only the pointer to the menu text, so that text must live as long as the table. An
    // adjustment added to adjustments() gets its row here by itself, but shows in a menu only when
    // kLayout lists its number too.
    for (const Adjustment& adjustment : adjustments())
        commands.push_back({adjustment.command, adjustment.menuText, Enable::Image, runWithNumber<&Retouch::adjust>});
    return commands;
}
}  // namespace

const std::vector<CommandInfo>& menuCommands() {
    // Built once, at the first call, and kept. That call must come after the tables of this file
    // have been constructed, so not from the initialiser of a global in another source file: the
    // copy could be taken from a table that is still empty, and would stay so.
    static const std::vector<CommandInfo> commands = withAdjustments(kMenuCommands);
    return commands;
}

// The pointer leads into tables that do not change once built, so a caller may keep it.
const CommandInfo* findCommand(int number) {
    // Menu rows are searched first and the first match wins: a number present in both tables, or
    // twice in one, gives the earlier row, and the later one is never reached. Numbers must
    // therefore be unique across both tables and the adjustments.
    for (const auto* table : {&menuCommands(), &kOtherCommands}) {
        auto it = std::find_if(table->begin(), table->end(),
                               [number](const CommandInfo& c) { return c.number == number; });
        if (it != table->end())
            return &*it;
    }
    return nullptr;
}

// The handler is tested first, so a row without one stays grayed even under Enable::Always, as the
// kCmdQuerySize row shows.
bool commandEnabled(const CommandInfo& info, const MenuState& state) {
    return info.handler != nullptr && ruleHolds(info.rule, state);
}

// The enabling rule is not looked at here: a number that arrives from a key or a posted request
// runs its handler whatever the menu would show. A caller that wants the rule kept asks
// commandEnabled before this.
void dispatchCommand(const CommandTargets& targets, int number, long param) {
    const CommandInfo* info = findCommand(number);
    // The number is handed on with the call because shared handlers tell their rows apart by it;
    // param matters only to kCmdActivate, where any value but 0 means activated.
    if (info && info->handler)
        info->handler(targets, number, param);
}

// Both lists live until the program ends, so callers may hold on to the references.
const std::vector<MenuEntry>& menuLayout() { return kLayout; }
const std::vector<Accelerator>& accelerators() { return kAccelerators; }

// The result is a string literal in every case and never null, so a caller can test for an unknown
// menu by its empty text and has nothing to free; 3 gives the saving text, 1 or 7 the empty one.
const char* progressMenuText(int menu) {
    switch (menu) {
    case 2: return "&Loading (click here to cancel)...";
    case 3: return "&Saving (click here to cancel)...";
    case 4: return "&Pausing (click here to cancel)...";
    case 5: return "&Compressing (click here to cancel)...";
    case 6: return "&Printing (click here to cancel)...";
    default: return "";
    }
}
