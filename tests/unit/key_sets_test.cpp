/*
 * Compares two accelerator tables, classic and present-day, with the commands they should reach
 * and with the key texts the menus print. Both tests look keys up by their text: the first takes
 * them from a table of expected commands, the second also from whatever a menu shows after its
 * tab. That ties the tables to the menus in both directions, so a key changed in one place alone
 * fails here.
 */
#include "shell/key_sets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
// Stops at the first match, so a later entry for the same key goes unseen. The 0 for a key not in
// the table is what the expected values below use to say "not bound".
int commandOf(const std::vector<Accelerator>& keys, const std::string& key) {
    for (const Accelerator& a : keys)
        if (key == a.key)
            return a.command;
    return 0;
}
}  // namespace

TEST(KeySets, PresentDayKeysTakeTheirCombinationsAndKeepTheOtherClassicKeys) {
    const std::vector<Accelerator> classic = acceleratorsFor(KeySet::Classic);
    const std::vector<Accelerator> present = acceleratorsFor(KeySet::PresentDay);
    struct Case {
        const char* key;
        int classic, present;
    } const cases[] = {
        {"Ctrl+S", kCmdPosSame, kCmdSave},     {"Ctrl+C", kCmdPosCentre, kCmdCopy},
        {"Ctrl+Shift+S", 0, kCmdSaveAs},       {"Ctrl+X", 0, kCmdCut},
        {"Ctrl+V", kCmdPaste, kCmdPaste},      {"Ctrl+Z", kCmdUndo, kCmdUndo},
        {"Del", 0, kCmdDeleteKey},             {"F11", 0, kCmdFullScreen},
        {"Left", kCmdLineLeft, kCmdLeftKey},   {"Right", kCmdLineRight, kCmdRightKey},
        {"Escape", 0, kCmdEscapeKey},          {"Ctrl+Home", kCmdPosTopLeft, kCmdPosTopLeft},
        {"Shift+Del", kCmdCut, kCmdCut},       {"Ctrl+Ins", kCmdCopy, kCmdCopy},
        {"Up", kCmdLineUp, kCmdLineUp},        {"Ctrl+F", kCmdFullScreen, kCmdFullScreen},
        {"Space", kCmdNextInFolder, kCmdNextInFolder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandOf(classic, c.key), c.classic) << c.key;
        EXPECT_EQ(commandOf(present, c.key), c.present) << c.key;
    }
    // commandOf would hide a key listed twice, so each table is walked in full; insert gives false
    // in second when the key is there already.
    for (const auto* keys : {&classic, &present}) {
        std::set<std::string> seen;
        for (const Accelerator& a : *keys) {
            EXPECT_TRUE(seen.insert(a.key).second) << "twice: " << a.key;
            EXPECT_NE(findCommand(a.command), nullptr) << a.key;
        }
    }
}

TEST(KeySets, MenusShowTheKeyInForce) {
    struct Case {
        int command;
        const char* classic;
        const char* present;
    } const cases[] = {
        {kCmdCopy, "&Copy\tCtrl+Ins", "&Copy\tCtrl+C"},
        {kCmdSave, "&Save", "&Save\tCtrl+S"},
        {kCmdSaveAs, "Save &as...", "Save &as...\tCtrl+Shift+S"},
        {kCmdFullScreen, "&Full screen!\tCtrl+F", "&Full screen!\tF11"},
        {kCmdDelete, "&Delete\tCtrl+Del", "&Delete\tCtrl+Del"},  // Del erases the area instead
        {kCmdResize, "Re&size...\tCtrl+R", "Re&size...\tCtrl+R"},
    };
    for (const Case& c : cases) {
        const CommandInfo* info = findCommand(c.command);
        // Has to be fatal, as info is dereferenced next.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(menuTextFor(*info, KeySet::Classic), c.classic);
        EXPECT_EQ(menuTextFor(*info, KeySet::PresentDay), c.present);
    }
    // Every key a menu shows under either set reaches that item's command.
    for (KeySet set : {KeySet::Classic, KeySet::PresentDay}) {
        const std::vector<Accelerator> keys = acceleratorsFor(set);
        for (const CommandInfo& info : menuCommands()) {
            const std::string text = menuTextFor(info, set);
            const auto tab = text.find('\t');
            // A text without a tab shows no key, so there is nothing to look up.
            if (tab == std::string::npos)
                continue;
            // The menu's short form is spelled out as the table has it: in "Alt+BkSp" the find
            // gives 4, and the four characters from there become "Backspace".
            std::string key = text.substr(tab + 1);
            if (key == "BkSp" || key == "Alt+BkSp")
                key.replace(key.find("BkSp"), 4, "Backspace");
            const int command = commandOf(keys, key);
            EXPECT_EQ(command, info.number) << text;
        }
    }
}
