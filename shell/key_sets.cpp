/*
 * Builds the accelerator list for a key set and the matching menu texts. The two follow separate
 * tables, so a key changed in one has to be changed in the other for the menus to stay true.
 */
#include "shell/key_sets.h"

#include <algorithm>
#include <cstring>

namespace {
// Added by the present-day set; a classic key of the same combination gives way.
const std::vector<Accelerator> kPresentDayKeys = {
    {"Ctrl+S", kCmdSave},       {"Ctrl+Shift+S", kCmdSaveAs}, {"Ctrl+C", kCmdCopy},
    {"Ctrl+X", kCmdCut},        {"Ctrl+V", kCmdPaste},        {"Ctrl+Z", kCmdUndo},
    {"Del", kCmdDeleteKey},     {"F11", kCmdFullScreen},      {"Left", kCmdLeftKey},
    {"Right", kCmdRightKey},    {"Escape", kCmdEscapeKey},
};

// The key each menu item shows under the present-day set; items not named keep their text.
const std::vector<Accelerator> kPresentDayShown = {
    {"Ctrl+O", kCmdOpen},   {"Ctrl+S", kCmdSave},  {"Ctrl+Shift+S", kCmdSaveAs}, {"Ctrl+Q", kCmdExit},
    {"Ctrl+Z", kCmdUndo},   {"Ctrl+X", kCmdCut},   {"Ctrl+C", kCmdCopy},          {"Ctrl+V", kCmdPaste},
    {"F11", kCmdFullScreen},
};
}  // namespace

std::vector<Accelerator> acceleratorsFor(KeySet set) {
    if (set == KeySet::Classic)
        return accelerators();
    std::vector<Accelerator> keys = kPresentDayKeys;
    for (const Accelerator& classic : accelerators()) {
        // Keys are compared by their text, so both tables must spell a combination alike. The
        // present-day keys go in first and therefore win.
        const bool taken = std::any_of(keys.begin(), keys.end(),
                                       [&](const Accelerator& k) { return std::strcmp(k.key, classic.key) == 0; });
        if (!taken)
            keys.push_back(classic);
    }
    return keys;
}

std::string menuTextFor(const CommandInfo& info, KeySet set) {
    const std::string text = info.text ? info.text : "";
    if (set == KeySet::Classic)
        return text;
    const auto shown = std::find_if(kPresentDayShown.begin(), kPresentDayShown.end(),
                                    [&](const Accelerator& k) { return k.command == info.number; });
    if (shown == kPresentDayShown.end())
        return text;
    // The old key is cut off at the tab and the new one added, so "Save" with any key becomes
    // "Save", a tab and "Ctrl+S". Without a tab the whole text is kept.
    return text.substr(0, text.find('\t')) + '\t' + shown->key;
}
