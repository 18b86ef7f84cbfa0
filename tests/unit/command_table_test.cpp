/*
 * Checks the command table from several sides: the menu layout, the accelerator keys, the rules
 * that enable a command, and the dispatch of command numbers to handlers. The dispatch tests pass
 * a recording target to dispatchCommand, which notes each handler call as a string, and compare
 * the whole list, so a missing, extra or misplaced call fails. The enabling tests build menu
 * states by copying one and switching on further flags, then ask about chosen commands under each.
 * Command numbers are written out literally, so renumbering the table breaks these tests.
 */
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
// Records which operation each command ran.
class RecordingTarget : public CommandTarget {
public:
    // Kept in call order, as the tests compare it with a full expected sequence.
    std::vector<std::string> calls;
    void openCommand() override { calls.push_back("open"); }
    void reopenCommand() override { calls.push_back("reopen"); }
    void saveCommand() override { calls.push_back("save"); }
    void saveAsCommand() override { calls.push_back("saveAs"); }
    void deleteCommand() override { calls.push_back("delete"); }
    void exitCommand() override { calls.push_back("exit"); }
    void undoCommand() override { calls.push_back("undo"); }
    // Handlers with an argument put it into the string, so a right handler called with a wrong
    // argument still fails the comparison.
    void flipCommand(bool horizontal) override { calls.push_back(horizontal ? "flipH" : "flipV"); }
    void rotateCommand(bool clockwise) override { calls.push_back(clockwise ? "right" : "left"); }
    void grayScaleCommand() override { calls.push_back("grey"); }
    void negativeCommand() override { calls.push_back("negative"); }
    void fullScreenCommand() override { calls.push_back("fullScreen"); }
    void loadAllSettings() override { calls.push_back("loadAll"); }
    void saveAllSettings() override { calls.push_back("saveAll"); }
    void defaultSettings() override { calls.push_back("default"); }
    void diagnosis() override { calls.push_back("diagnosis"); }
    void setPositionMode(int mode) override { calls.push_back("pos" + std::to_string(mode)); }
    void keyboardScroll(int command) override { calls.push_back("scroll" + std::to_string(command)); }
    void openCommandLine() override { calls.push_back("commandLine"); }
    void cancelOperation() override { calls.push_back("cancel"); }
    void activated(bool active) override { calls.push_back(active ? "active" : "inactive"); }
    void newCommand() override { calls.push_back("new"); }
    void resizeCommand() override { calls.push_back("resize"); }
    void redimensionCommand() override { calls.push_back("redimension"); }
    void cropCommand() override { calls.push_back("crop"); }
    void undefineCommand() override { calls.push_back("undefine"); }
    void applyAreaCommand() override { calls.push_back("apply"); }
    void cutCommand() override { calls.push_back("cut"); }
    void copyCommand() override { calls.push_back("copy"); }
    void pasteCommand() override { calls.push_back("paste"); }
    void deleteAreaCommand() override { calls.push_back("deleteArea"); }
    void captureCommand(int command) override { calls.push_back("capture" + std::to_string(command)); }
    void zoomCommand(int command) override { calls.push_back("zoom" + std::to_string(command)); }
    void folderStepCommand(int direction) override { calls.push_back("folder" + std::to_string(direction)); }
};
}  // namespace

// Walks the flat layout as a bracketed list, in which Popup opens a level and EndPopup closes it.
TEST(CommandTable, MenuLayoutNamesEveryMenuCommandOnce) {
    std::set<int> inLayout;
    int popups = 0, depth = 0;
    for (const MenuEntry& e : menuLayout()) {
        // The depth is raised first, so only a popup opened at the outermost level adds to the
        // count; nested ones leave popups alone.
        if (e.kind == MenuEntry::Popup)
            ++depth, popups += depth == 1;
        if (e.kind == MenuEntry::EndPopup)
            --depth;
        if (e.kind == MenuEntry::Item) {
            const CommandInfo* info = findCommand(e.command);
            // Assertions rather than expectations, because the next check dereferences info and a
            // null would crash the test.
            ASSERT_NE(info, nullptr) << e.command;
            ASSERT_NE(info->text, nullptr) << e.command;
            // insert reports false in second when the number was already there, which catches a
            // command listed twice.
            EXPECT_TRUE(inLayout.insert(e.command).second) << e.command;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(popups, 5);
    // With duplicates ruled out above, a smaller layout count shows that a menu command was left
    // out.
    EXPECT_EQ(inLayout.size(), menuCommands().size());
    EXPECT_STREQ(findCommand(144)->text, "&Full screen!\tCtrl+F");
    // Two commands are called Delete: 163 carries an accelerator after the tab, while 155 ends in
    // an ellipsis.
    EXPECT_STREQ(findCommand(163)->text, "&Delete\tCtrl+Del");
    EXPECT_STREQ(findCommand(155)->text, "&Delete...");
}

TEST(CommandTable, AcceleratorsReachKnownCommands) {
    for (const Accelerator& a : accelerators())
        EXPECT_NE(findCommand(a.command), nullptr) << a.key;
    // Returns the command of the first matching key, or 0 if the key is not listed; no expectation
    // below wants 0, so a lost key fails.
    auto commandOf = [](const std::string& key) {
        for (const Accelerator& a : accelerators())
            if (key == a.key)
                return a.command;
        return 0;
    };
    EXPECT_EQ(commandOf("Ctrl+C"), 110);  // centres the window; Copy is Ctrl+Ins
    EXPECT_EQ(commandOf("Ctrl+Ins"), 161);
    EXPECT_EQ(commandOf("Ctrl+S"), 105);
    EXPECT_EQ(commandOf("Ctrl+PgDown"), 109);
    EXPECT_EQ(commandOf("Ctrl+O"), 152);
}

TEST(CommandTable, EnablingRules) {
    MenuState none;
    MenuState image;
    image.image = image.trueColorImage = true;
    MenuState palette = image;
    palette.trueColorImage = false, palette.paletteImage = true;
    // Holds the state by reference, so the named states must outlive the case tables.
    struct Case {
        int command;
        const MenuState& state;
        bool enabled;
    } const cases[] = {
        {152, none, true},      {153, none, false},    {153, image, true},  {144, image, true},
        {195, none, false},     {155, image, false},   {186, palette, false}, {185, palette, true}, {185, image, false},
        {172, image, true},   {174, none, false},     {174, image, true},
        {129, none, true},      {124, none, true},      {127, none, true},
    };
    // The result of findCommand is dereferenced unchecked, so a number added to the cases must
    // exist in the table. Pairs such as 185 with palette and with image show that the kind of
    // image decides, not just its presence.
    for (const Case& c : cases)
        EXPECT_EQ(commandEnabled(*findCommand(c.command), c.state), c.enabled) << c.command;

    // An image alone left 155 disabled above; with both file flags added it becomes available.
    MenuState withFile = image;
    withFile.hasFile = withFile.canReopen = true;
    EXPECT_TRUE(commandEnabled(*findCommand(155), withFile));
    EXPECT_TRUE(commandEnabled(*findCommand(195), withFile));
    EXPECT_TRUE(ruleHolds(Enable::PaletteImage, palette));
    // A selected area does not count as a detached one; the two flags are separate.
    EXPECT_FALSE(ruleHolds(Enable::DetachedArea, MenuState{.area = true}));

    // The edit commands follow the area, detached-area and clipboard flags.
    MenuState area = image;
    // Each state adds one flag to the one before: image, then area, then detached area. The
    // clipboard state starts from none instead, which shows that 162 needs no open image.
    area.area = true;
    MenuState detached = area;
    detached.detachedArea = true;
    MenuState clipboard = none;
    clipboard.clipboardBitmap = true;
    const Case editCases[] = {
        {166, image, false}, {166, area, true}, {167, area, true}, {168, area, false}, {168, detached, true},
        {162, image, false}, {162, clipboard, true}, {160, none, false}, {164, image, true}, {151, none, true},
    };
    for (const Case& c : editCases)
        EXPECT_EQ(commandEnabled(*findCommand(c.command), c.state), c.enabled) << c.command;
}

TEST(CommandTable, EditCommandsReachTheirOperations) {
    RecordingTarget target;
    // 145 and 148 share one handler, which tells them apart by the number it receives.
    for (int command : {151, 160, 161, 162, 163, 145, 148, 164, 165, 166, 167, 168})
        dispatchCommand(target, command);
    const std::vector<std::string> expected = {"new", "cut", "copy", "paste", "deleteArea", "capture145",
                                               "capture148", "resize", "redimension", "crop", "undefine", "apply"};
    EXPECT_EQ(target.calls, expected);
}

TEST(CommandTable, DispatchRunsTheHandlerOfTheNumber) {
    RecordingTarget target;
    // These twelve numbers are expected to leave only nine entries, so some of them must run no
    // handler, and a stray call would shift the list.
    for (int command : {152, 154, 109, 132, 143, 600, 158, 999, 111, 172, 174, 129})
        dispatchCommand(target, command);
    // The third argument carries the new state: 1 records active and 0 inactive.
    dispatchCommand(target, 802, 1);
    dispatchCommand(target, 802, 0);
    const std::vector<std::string> expected = {"open", "saveAs", "pos109", "scroll132", "commandLine",
                                               "cancel", "exit", "left", "diagnosis", "active", "inactive"};
    EXPECT_EQ(target.calls, expected);
}

TEST(CommandTable, ProgressMenuTexts) {
    EXPECT_STREQ(progressMenuText(2), "&Loading (click here to cancel)...");
    EXPECT_STREQ(progressMenuText(3), "&Saving (click here to cancel)...");
    EXPECT_STREQ(progressMenuText(6), "&Printing (click here to cancel)...");
    // A number without a text gives an empty string, not a null pointer, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(progressMenuText(7), "");
}
