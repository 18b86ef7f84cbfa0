#include "shell/command_table.h"

#include <algorithm>

#include "retouch/adjustments.h"

bool ruleHolds(Enable rule, const MenuState& s) {
    switch (rule) {
    case Enable::Always: return true;
    case Enable::Image: return s.image;
    case Enable::ImageWithUndo: return s.image && s.undo;
    case Enable::Clipboard: return s.clipboardBitmap;
    case Enable::HasFile: return s.hasFile;
    case Enable::CanReopen: return s.canReopen;
    case Enable::Area: return s.area;
    case Enable::DetachedArea: return s.area && s.detachedArea;
    case Enable::PaletteImage: return s.image && s.paletteImage;
    case Enable::TrueColorImage: return s.image && s.trueColorImage;
    }
    return false;
}

namespace {
using T = CommandTarget;
// Handlers that several rows share; the others are written in their row.
constexpr CommandHandler folderStep = [](T& w, int command, long) { w.folderStepCommand(command == kCmdNextInFolder ? 1 : -1); };
constexpr CommandHandler zoom = [](T& w, int command, long) { w.zoomCommand(command); };
constexpr CommandHandler flip = [](T& w, int command, long) { w.flipCommand(command == kCmdFlipHorizontal); };
constexpr CommandHandler rotate = [](T& w, int command, long) { w.rotateCommand(command == kCmdRotateRight); };
constexpr CommandHandler positionMode = [](T& w, int command, long) { w.setPositionMode(command); };
constexpr CommandHandler scroll = [](T& w, int command, long) { w.keyboardScroll(command); };
constexpr CommandHandler nothing = [](T&, int, long) {};
constexpr CommandHandler capture = [](T& w, int command, long) { w.captureCommand(command); };

// The commands of the menus; the colour adjustments come from their own rows.
const std::vector<CommandInfo> kMenuCommands = {
    {kCmdNew, "&New...", Enable::Always, [](T& w, int, long) { w.newCommand(); }},
    {kCmdOpen, "&Open...", Enable::Always, [](T& w, int, long) { w.openCommand(); }},
    {kCmdReopen, "R&eopen", Enable::CanReopen, [](T& w, int, long) { w.reopenCommand(); }},
    {kCmdMultipleOpen, "&Multiple open...", Enable::Always, [](T& w, int, long) { w.multipleOpenCommand(); }},
    {kCmdNextInFolder, "Ne&xt in folder\tSpace", Enable::HasFile, folderStep},
    {kCmdPreviousInFolder, "Pre&vious in folder\tBackspace", Enable::HasFile, folderStep},
    {kCmdSave, "&Save", Enable::Image, [](T& w, int, long) { w.saveCommand(); }},
    {kCmdSaveAs, "Save &as...", Enable::Image, [](T& w, int, long) { w.saveAsCommand(); }},
    {kCmdDeleteFile, "&Delete...", Enable::HasFile, [](T& w, int, long) { w.deleteCommand(); }},
    {kCmdPrint, "&Print", Enable::Image, [](T& w, int, long) { w.printCommand(); }},
    {kCmdPrinterSetup, "P&rinter setup...", Enable::Always, [](T& w, int, long) { w.printerSetupCommand(); }},
    {kCmdExit, "E&xit", Enable::Always, [](T& w, int, long) { w.exitCommand(); }},
    {kCmdUndo, "&Undo\tAlt+BkSp", Enable::ImageWithUndo, [](T& w, int, long) { w.undoCommand(); }},
    {kCmdCut, "Cu&t\tShift+Del", Enable::Image, [](T& w, int, long) { w.cutCommand(); }},
    {kCmdCopy, "&Copy\tCtrl+Ins", Enable::Image, [](T& w, int, long) { w.copyCommand(); }},
    {kCmdPaste, "&Paste\tShift+Ins", Enable::Clipboard, [](T& w, int, long) { w.pasteCommand(); }},
    {kCmdDelete, "&Delete\tCtrl+Del", Enable::Image, [](T& w, int, long) { w.deleteAreaCommand(); }},
    {kCmdCaptureWindow, "&Window", Enable::Always, capture},
    {kCmdCaptureClientArea, "&Client Area", Enable::Always, capture},
    {kCmdCaptureDesktopArea, "Desktop &Area", Enable::Always, capture},
    {kCmdCaptureDesktop, "&Desktop", Enable::Always, capture},
    {kCmdResize, "Re&size...\tCtrl+R", Enable::Image, [](T& w, int, long) { w.resizeCommand(); }},
    {kCmdRedimension, "Red&imension...", Enable::Image, [](T& w, int, long) { w.redimensionCommand(); }},
    {kCmdCrop, "Cr&op!", Enable::Area, [](T& w, int, long) { w.cropCommand(); }},
    {kCmdUndefineArea, "Undef&ine!", Enable::Area, [](T& w, int, long) { w.undefineCommand(); }},
    {kCmdApplyArea, "Appl&y!", Enable::DetachedArea, [](T& w, int, long) { w.applyAreaCommand(); }},
    {kCmdAddText, "&Add Text...", Enable::Image, [](T& w, int, long) { w.addTextCommand(); }},
    {kCmdFlipHorizontal, "Flip &Horizontal!", Enable::Image, flip},
    {kCmdFlipVertical, "Flip &Vertical!", Enable::Image, flip},
    {kCmdRotateLeft, "Rotate &Left!", Enable::Image, rotate},
    {kCmdRotateRight, "Rotate &Right!", Enable::Image, rotate},
    {kCmdInteractiveRgb, "Interactive &RGB...", Enable::Image, [](T& w, int, long) { w.curvesCommand(); }},
    {kCmdGrayScale, "Gray&Scale!", Enable::Image, [](T& w, int, long) { w.grayScaleCommand(); }},
    {kCmdNegative, "&Negative!", Enable::Image, [](T& w, int, long) { w.negativeCommand(); }},
    {kCmdPaletteEntry, "&Palette entry...", Enable::PaletteImage, [](T& w, int, long) { w.paletteEntryCommand(); }},
    {kCmdColorDepth, "Color &Depth...", Enable::Image, [](T& w, int, long) { w.colorDepthCommand(); }},
    {kCmdImageFilters, "Image &filters...", Enable::TrueColorImage, [](T& w, int, long) { w.filterCommand(); }},
    {kCmdFullScreen, "&Full screen!\tCtrl+F", Enable::Image, [](T& w, int, long) { w.fullScreenCommand(); }},
    {kCmdFitToWindow, "Fit to &window", Enable::Image, zoom},
    {kCmdActualSize, "&Actual size\tCtrl+0", Enable::Image, zoom},
    {kCmdZoomIn, "Zoom i&n\tCtrl+=", Enable::Image, zoom},
    {kCmdZoomOut, "Zoom &out\tCtrl+-", Enable::Image, zoom},
    {kCmdInterface, "&Interface...", Enable::Always, [](T& w, int, long) { w.interfaceOptionsCommand(); }},
    {kCmdBackgroundColor, "Bac&kground color...", Enable::Image, [](T& w, int, long) { w.backgroundColorCommand(); }},
    {kCmdQuantizing, "&Quantizing...", Enable::Always, [](T& w, int, long) { w.quantizingCommand(); }},
    {kCmdJpegIo, "&Jpeg I/O...", Enable::Always, [](T& w, int, long) { w.jpegOptionsCommand(); }},
    {kCmdSlideshow, "&Slideshow...", Enable::Always, [](T& w, int, long) { w.slideshowOptionsCommand(); }},
    {kCmdPrinterOptions, "&Printer...", Enable::Always, [](T& w, int, long) { w.printerOptionsCommand(); }},
    {kCmdContactSheet, "&Contact Sheet...", Enable::Always, [](T& w, int, long) { w.contactSheetOptionsCommand(); }},
    {kCmdMemory, "&Memory...", Enable::Always, [](T& w, int, long) { w.memoryOptionsCommand(); }},
    {kCmdLoadAll, "&Load all!", Enable::Always, [](T& w, int, long) { w.loadAllSettings(); }},
    {kCmdSaveAll, "Sa&ve all!", Enable::Always, [](T& w, int, long) { w.saveAllSettings(); }},
    {kCmdDefault, "&Default!", Enable::Always, [](T& w, int, long) { w.defaultSettings(); }},
    {kCmdContents, "&Contents", Enable::Always, [](T& w, int, long) { w.helpContentsCommand(); }},
    {kCmdAbout, "&About...", Enable::Always, [](T& w, int, long) { w.aboutCommand(); }},
    {kCmdDiagnosis, "&Diagnosis", Enable::Always, [](T& w, int, long) { w.diagnosis(); }},
    {kCmdDeviceCaps, "Device &Caps", Enable::Always, [](T& w, int, long) { w.deviceCapsCommand(); }},
};

// Commands that have no menu item: accelerators, posted requests, control numbers.
const std::vector<CommandInfo> kOtherCommands = {
    {kCmdPosSame, nullptr, Enable::Always, positionMode}, {kCmdPosTopLeft, nullptr, Enable::Always, positionMode},
    {kCmdPosBottomLeft, nullptr, Enable::Always, positionMode}, {kCmdPosTopRight, nullptr, Enable::Always, positionMode},
    {kCmdPosBottomRight, nullptr, Enable::Always, positionMode}, {kCmdPosCentre, nullptr, Enable::Always, positionMode},
    {kCmdPageUp, nullptr, Enable::Always, scroll}, {kCmdPageDown, nullptr, Enable::Always, scroll},
    {kCmdPageLeft, nullptr, Enable::Always, scroll}, {kCmdPageRight, nullptr, Enable::Always, scroll},
    {kCmdLineUp, nullptr, Enable::Always, scroll}, {kCmdLineDown, nullptr, Enable::Always, scroll},
    {kCmdLineLeft, nullptr, Enable::Always, scroll}, {kCmdLineRight, nullptr, Enable::Always, scroll},
    {kCmdHelp, nullptr, Enable::Always, [](T& w, int, long) { w.helpContentsCommand(); }},
    {kCmdOpenCommandLine, nullptr, Enable::Always, [](T& w, int, long) { w.openCommandLine(); }},
    {kCmdCancelOperation, nullptr, Enable::Always, [](T& w, int, long) { w.cancelOperation(); }},
    {kCmdQuerySize, nullptr, Enable::Always, nullptr},
    {kCmdRunPicked, nullptr, Enable::Always, [](T& w, int, long) { w.runPickedCommand(); }},
    {kCmdActivate, nullptr, Enable::Always, [](T& w, int, long param) { w.activated(param != 0); }},
    // Control numbers of the Interface Options dialog arrive here and do nothing.
    {kCtlDropSlideshow, nullptr, Enable::Always, nothing}, {kCtlDropBatch, nullptr, Enable::Always, nothing},
    {kCtlDropPrinter, nullptr, Enable::Always, nothing}, {kCtlDropContactSheet, nullptr, Enable::Always, nothing},
    {kCtlWarnJpegGsSave, nullptr, Enable::Always, nothing}, {kCtlWarnAllSaves, nullptr, Enable::Always, nothing},
    {kCtlPopupIcon, nullptr, Enable::Always, nothing}, {kCtlClipboardDependent, nullptr, Enable::Always, nothing},
    {kCtlClipboardIndependent, nullptr, Enable::Always, nothing}, {kCtlInterface142, nullptr, Enable::Always, nothing},
    {kCtlEnableUndo, nullptr, Enable::Always, nothing}, {kCtlAutoQuantize, nullptr, Enable::Always, nothing},
    {kCtlAnimateAreaFrame, nullptr, Enable::Always, nothing},
};

MenuEntry popup(const char* title) { return {MenuEntry::Popup, 0, title}; }
MenuEntry item(int command) { return {MenuEntry::Item, command, nullptr}; }
MenuEntry separator() { return {MenuEntry::Separator, 0, nullptr}; }
MenuEntry end() { return {MenuEntry::EndPopup, 0, nullptr}; }

const std::vector<MenuEntry> kLayout = {
    popup("&File"), item(kCmdNew), separator(), item(kCmdOpen), item(kCmdReopen), item(kCmdMultipleOpen), item(kCmdNextInFolder), item(kCmdPreviousInFolder), separator(),
    item(kCmdSave), item(kCmdSaveAs), separator(), item(kCmdDeleteFile), separator(), item(kCmdPrint), item(kCmdPrinterSetup), separator(),
    item(kCmdExit), end(),
    popup("&Edit"), item(kCmdUndo), item(kCmdCut), item(kCmdCopy), item(kCmdPaste), item(kCmdDelete), separator(),
    popup("Captur&e"), item(kCmdCaptureWindow), item(kCmdCaptureClientArea), item(kCmdCaptureDesktopArea), item(kCmdCaptureDesktop), end(), separator(),
    item(kCmdResize), item(kCmdRedimension), item(kCmdCrop), item(kCmdUndefineArea), item(kCmdApplyArea), item(kCmdAddText), item(kCmdFlipHorizontal), item(kCmdFlipVertical),
    item(kCmdRotateLeft), item(kCmdRotateRight), end(),
    popup("&Retouch"), item(kCmdGamma), item(kCmdColorBalance), item(kCmdContrast), item(kCmdHsv), item(kCmdYCbCr), item(kCmdInteractiveRgb),
    item(kCmdExpEnhance), item(kCmdLogEnhance), item(kCmdSineHEnhance), item(kCmdGrayScale), item(kCmdNegative), item(kCmdPaletteEntry), item(kCmdColorDepth), item(kCmdImageFilters), end(),
    popup("&Options"), item(kCmdFullScreen), item(kCmdFitToWindow), item(kCmdActualSize), item(kCmdZoomIn), item(kCmdZoomOut), separator(), item(kCmdInterface), item(kCmdBackgroundColor), item(kCmdQuantizing), item(kCmdJpegIo), item(kCmdSlideshow),
    item(kCmdPrinterOptions), item(kCmdContactSheet), item(kCmdMemory), separator(), item(kCmdLoadAll), item(kCmdSaveAll), item(kCmdDefault), end(),
    popup("&Help"), item(kCmdContents), separator(), item(kCmdAbout), separator(), item(kCmdDiagnosis), item(kCmdDeviceCaps), end(),
};

const std::vector<Accelerator> kAccelerators = {
    {"PgUp", kCmdPageUp}, {"PgDown", kCmdPageDown}, {"Home", kCmdPageLeft}, {"End", kCmdPageRight},
    {"Up", kCmdLineUp}, {"Down", kCmdLineDown}, {"Left", kCmdLineLeft}, {"Right", kCmdLineRight},
    {"Alt+Backspace", kCmdUndo}, {"Shift+Del", kCmdCut}, {"Ctrl+Ins", kCmdCopy}, {"Shift+Ins", kCmdPaste},
    {"Ctrl+Del", kCmdDelete}, {"Ctrl+R", kCmdResize}, {"Ctrl+F", kCmdFullScreen}, {"Ctrl+S", kCmdPosSame},
    {"Ctrl+Home", kCmdPosTopLeft}, {"Ctrl+End", kCmdPosBottomLeft}, {"Ctrl+PgUp", kCmdPosTopRight}, {"Ctrl+PgDown", kCmdPosBottomRight},
    {"Ctrl+C", kCmdPosCentre}, {"F1", kCmdHelp},
    // The usual desktop keys, where the table above leaves them free.
    {"Space", kCmdNextInFolder}, {"Backspace", kCmdPreviousInFolder},
    {"Ctrl+=", kCmdZoomIn}, {"Ctrl++", kCmdZoomIn}, {"Ctrl+-", kCmdZoomOut}, {"Ctrl+0", kCmdActualSize},
    {"Ctrl+O", kCmdOpen}, {"Ctrl+Z", kCmdUndo}, {"Ctrl+V", kCmdPaste}, {"Ctrl+Q", kCmdExit},
};

std::vector<CommandInfo> withAdjustments(std::vector<CommandInfo> commands) {
    for (const Adjustment& adjustment : adjustments())
        commands.push_back({adjustment.command, adjustment.menuText, Enable::Image,
                            [](T& w, int command, long) { w.adjustCommand(command); }});
    return commands;
}
}  // namespace

const std::vector<CommandInfo>& menuCommands() {
    static const std::vector<CommandInfo> commands = withAdjustments(kMenuCommands);
    return commands;
}

const CommandInfo* findCommand(int number) {
    for (const auto* table : {&menuCommands(), &kOtherCommands}) {
        auto it = std::find_if(table->begin(), table->end(),
                               [number](const CommandInfo& c) { return c.number == number; });
        if (it != table->end())
            return &*it;
    }
    return nullptr;
}

bool commandEnabled(const CommandInfo& info, const MenuState& state) {
    return info.handler != nullptr && ruleHolds(info.rule, state);
}

void dispatchCommand(CommandTarget& target, int number, long param) {
    const CommandInfo* info = findCommand(number);
    if (info && info->handler)
        info->handler(target, number, param);
}

const std::vector<MenuEntry>& menuLayout() { return kLayout; }
const std::vector<Accelerator>& accelerators() { return kAccelerators; }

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
