#include "shell/command_table.h"

#include <algorithm>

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
    case Enable::TrueColourImage: return s.image && s.trueColourImage;
    }
    return false;
}

namespace {
using T = CommandTarget;
// Handlers of the operations the program has; later operations join the table as they come.
void open(T& t, int, long) { t.openCommand(); }
void reopen(T& t, int, long) { t.reopenCommand(); }
void save(T& t, int, long) { t.saveCommand(); }
void saveAs(T& t, int, long) { t.saveAsCommand(); }
void deleteFile(T& t, int, long) { t.deleteCommand(); }
void exitProgram(T& t, int, long) { t.exitCommand(); }
void fullScreen(T& t, int, long) { t.fullScreenCommand(); }
void undo(T& t, int, long) { t.undoCommand(); }
void flip(T& t, int command, long) { t.flipCommand(command == 170); }
void rotate(T& t, int command, long) { t.rotateCommand(command == 173); }
void grayScale(T& t, int, long) { t.grayScaleCommand(); }
void negative(T& t, int, long) { t.negativeCommand(); }
void loadAll(T& t, int, long) { t.loadAllSettings(); }
void saveAll(T& t, int, long) { t.saveAllSettings(); }
void defaults(T& t, int, long) { t.defaultSettings(); }
void diagnosis(T& t, int, long) { t.diagnosis(); }
void positionMode(T& t, int command, long) { t.setPositionMode(command); }
void scroll(T& t, int command, long) { t.keyboardScroll(command); }
void commandLine(T& t, int, long) { t.openCommandLine(); }
void cancel(T& t, int, long) { t.cancelOperation(); }
void activate(T& t, int, long param) { t.activated(param != 0); }
void nothing(T&, int, long) {}

const std::vector<CommandInfo> kMenuCommands = {
    {151, "&New...", Enable::Always, nullptr},
    {152, "&Open...", Enable::Always, open},
    {195, "R&eopen", Enable::CanReopen, reopen},
    {190, "&Multiple open...", Enable::Always, nullptr},
    {153, "&Save", Enable::Image, save},
    {154, "Save &as...", Enable::Image, saveAs},
    {155, "&Delete...", Enable::HasFile, deleteFile},
    {156, "&Print", Enable::Image, nullptr},
    {157, "P&rinter setup...", Enable::Always, nullptr},
    {158, "E&xit", Enable::Always, exitProgram},
    {159, "&Undo\tAlt+BkSp", Enable::ImageWithUndo, undo},
    {160, "Cu&t\tShift+Del", Enable::Image, nullptr},
    {161, "&Copy\tCtrl+Ins", Enable::Image, nullptr},
    {162, "&Paste\tShift+Ins", Enable::Clipboard, nullptr},
    {163, "&Delete\tCtrl+Del", Enable::Image, nullptr},
    {145, "&Window", Enable::Always, nullptr},
    {146, "&Client Area", Enable::Always, nullptr},
    {147, "Desktop &Area", Enable::Always, nullptr},
    {148, "&Desktop", Enable::Always, nullptr},
    {164, "Re&size...\tCtrl+R", Enable::Image, nullptr},
    {165, "Red&imension...", Enable::Image, nullptr},
    {166, "Cr&op!", Enable::Area, nullptr},
    {167, "Undef&ine!", Enable::Area, nullptr},
    {168, "Appl&y!", Enable::DetachedArea, nullptr},
    {169, "&Add Text...", Enable::Image, nullptr},
    {170, "Flip &Horizontal!", Enable::Image, flip},
    {171, "Flip &Vertical!", Enable::Image, flip},
    {172, "Rotate &Left!", Enable::Image, rotate},
    {173, "Rotate &Right!", Enable::Image, rotate},
    {174, "&Gamma Correction...", Enable::Image, nullptr},
    {181, "Color &Balance...", Enable::Image, nullptr},
    {182, "Contrast &Enhance...", Enable::Image, nullptr},
    {179, "&HSV Adjust...", Enable::Image, nullptr},
    {180, "&YCbCr Adjust...", Enable::Image, nullptr},
    {175, "Interactive &RGB...", Enable::Image, nullptr},
    {177, "&Exp Enhance...", Enable::Image, nullptr},
    {176, "&Log Enhance...", Enable::Image, nullptr},
    {178, "S&ineH Enhance...", Enable::Image, nullptr},
    {183, "Gray&Scale!", Enable::Image, grayScale},
    {184, "&Negative!", Enable::Image, negative},
    {185, "&Palette entry...", Enable::PaletteImage, nullptr},
    {141, "Color &Depth...", Enable::Image, nullptr},
    {186, "Image &filters...", Enable::TrueColourImage, nullptr},
    {144, "&Full screen!\tCtrl+F", Enable::Image, fullScreen},
    {194, "&Interface...", Enable::Always, nullptr},
    {115, "Bac&kground color...", Enable::Image, nullptr},
    {149, "&Quantizing...", Enable::Always, nullptr},
    {116, "&Jpeg I/O...", Enable::Always, nullptr},
    {117, "&Slideshow...", Enable::Always, nullptr},
    {118, "&Printer...", Enable::Always, nullptr},
    {119, "&Contact Sheet...", Enable::Always, nullptr},
    {120, "&Memory...", Enable::Always, nullptr},
    {124, "&Load all!", Enable::Always, loadAll},
    {125, "Sa&ve all!", Enable::Always, saveAll},
    {126, "&Default!", Enable::Always, defaults},
    {127, "&Contents", Enable::Always, nullptr},
    {128, "&About...", Enable::Always, nullptr},
    {129, "&Diagnosis", Enable::Always, diagnosis},
    {130, "Device &Caps", Enable::Always, nullptr},
};

// Commands that have no menu item: accelerators, posted requests, control numbers.
const std::vector<CommandInfo> kOtherCommands = {
    {105, nullptr, Enable::Always, positionMode}, {106, nullptr, Enable::Always, positionMode},
    {107, nullptr, Enable::Always, positionMode}, {108, nullptr, Enable::Always, positionMode},
    {109, nullptr, Enable::Always, positionMode}, {110, nullptr, Enable::Always, positionMode},
    {131, nullptr, Enable::Always, scroll}, {132, nullptr, Enable::Always, scroll},
    {133, nullptr, Enable::Always, scroll}, {134, nullptr, Enable::Always, scroll},
    {135, nullptr, Enable::Always, scroll}, {136, nullptr, Enable::Always, scroll},
    {137, nullptr, Enable::Always, scroll}, {138, nullptr, Enable::Always, scroll},
    {998, nullptr, Enable::Always, nullptr},
    {143, nullptr, Enable::Always, commandLine},
    {600, nullptr, Enable::Always, cancel},
    {800, nullptr, Enable::Always, nullptr},
    {801, nullptr, Enable::Always, nullptr},
    {802, nullptr, Enable::Always, activate},
    // Control numbers of the Interface Options dialog arrive here and do nothing.
    {111, nullptr, Enable::Always, nothing}, {112, nullptr, Enable::Always, nothing},
    {113, nullptr, Enable::Always, nothing}, {114, nullptr, Enable::Always, nothing},
    {121, nullptr, Enable::Always, nothing}, {122, nullptr, Enable::Always, nothing},
    {123, nullptr, Enable::Always, nothing}, {139, nullptr, Enable::Always, nothing},
    {140, nullptr, Enable::Always, nothing}, {142, nullptr, Enable::Always, nothing},
    {150, nullptr, Enable::Always, nothing}, {191, nullptr, Enable::Always, nothing},
    {193, nullptr, Enable::Always, nothing},
};

MenuEntry popup(const char* title) { return {MenuEntry::Popup, 0, title}; }
MenuEntry item(int command) { return {MenuEntry::Item, command, nullptr}; }
MenuEntry separator() { return {MenuEntry::Separator, 0, nullptr}; }
MenuEntry end() { return {MenuEntry::EndPopup, 0, nullptr}; }

const std::vector<MenuEntry> kLayout = {
    popup("&File"), item(151), separator(), item(152), item(195), item(190), separator(),
    item(153), item(154), separator(), item(155), separator(), item(156), item(157), separator(),
    item(158), end(),
    popup("&Edit"), item(159), item(160), item(161), item(162), item(163), separator(),
    popup("Captur&e"), item(145), item(146), item(147), item(148), end(), separator(),
    item(164), item(165), item(166), item(167), item(168), item(169), item(170), item(171),
    item(172), item(173), end(),
    popup("&Retouch"), item(174), item(181), item(182), item(179), item(180), item(175),
    item(177), item(176), item(178), item(183), item(184), item(185), item(141), item(186), end(),
    popup("&Options"), item(144), item(194), item(115), item(149), item(116), item(117),
    item(118), item(119), item(120), separator(), item(124), item(125), item(126), end(),
    popup("&Help"), item(127), separator(), item(128), separator(), item(129), item(130), end(),
};

const std::vector<Accelerator> kAccelerators = {
    {"PgUp", 131}, {"PgDown", 132}, {"Home", 133}, {"End", 134},
    {"Up", 135}, {"Down", 136}, {"Left", 137}, {"Right", 138},
    {"Alt+Backspace", 159}, {"Shift+Del", 160}, {"Ctrl+Ins", 161}, {"Shift+Ins", 162},
    {"Ctrl+Del", 163}, {"Ctrl+R", 164}, {"Ctrl+F", 144}, {"Ctrl+S", 105},
    {"Ctrl+Home", 106}, {"Ctrl+End", 107}, {"Ctrl+PgUp", 108}, {"Ctrl+PgDown", 109},
    {"Ctrl+C", 110}, {"F1", 998},
    // The usual desktop keys, where the table above leaves them free.
    {"Ctrl+O", 152}, {"Ctrl+Z", 159}, {"Ctrl+V", 162}, {"Ctrl+Q", 158},
};
}  // namespace

const CommandInfo* findCommand(int number) {
    for (const auto* table : {&kMenuCommands, &kOtherCommands}) {
        auto it = std::find_if(table->begin(), table->end(),
                               [number](const CommandInfo& c) { return c.number == number; });
        if (it != table->end())
            return &*it;
    }
    return nullptr;
}

const std::vector<CommandInfo>& menuCommands() { return kMenuCommands; }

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
