/*
 * Checks the tables that tie command numbers to menu texts, shortcuts, enabling rules and
 * operations. Recorders stand behind the command interfaces and write a line into one shared log
 * for each call, so a test can dispatch numbers and compare the log with a list: the target, the
 * argument and the order are then checked together. The enabling tests dispatch nothing; they set
 * flags in MenuState values and ask whether a command is enabled. The layout and shortcut tests
 * walk their tables and look up each command number they meet.
 */
#include "shell/command_table.h"

#include "retouch/adjustments.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {
// Records which operation of which target each command ran.
struct Log {
    // Lines are only ever appended, so a test that compares the whole log needs a RecordingTargets
    // of its own.
    std::vector<std::string> calls;
    void operator()(const std::string& call) { calls.push_back(call); }
};

// Keeps a reference to the log, which must outlive the recorder; the other recorders do the same.
// Arguments are appended to the name without a separator, so directions 1 and -1 read "file.step1"
// and "file.step-1".
struct RecordingFile : FileMenuCommands {
    Log& log;
    explicit RecordingFile(Log& l) : log(l) {}
    void newImage() override { log("file.new"); }
    void open() override { log("file.open"); }
    void reopen() override { log("file.reopen"); }
    void stepInFolder(int direction) override { log("file.step" + std::to_string(direction)); }
    void stepPage(int direction) override { log("file.page" + std::to_string(direction)); }
    void save() override { log("file.save"); }
    void saveAs() override { log("file.saveAs"); }
    void deleteFile() override { log("file.delete"); }
    void imageInformation() override { log("file.information"); }
    void exit() override { log("file.exit"); }
};

struct RecordingEdit : EditMenuCommands {
    Log& log;
    explicit RecordingEdit(Log& l) : log(l) {}
    void undo() override { log("edit.undo"); }
    void cut() override { log("edit.cut"); }
    void copy() override { log("edit.copy"); }
    void paste() override { log("edit.paste"); }
    void deleteArea() override { log("edit.deleteArea"); }
    // The number is logged because several commands share this method: the window and desktop
    // captures arrive as 145 and 148.
    void capture(int command) override { log("edit.capture" + std::to_string(command)); }
    void resize() override { log("edit.resize"); }
    void redimension() override { log("edit.redimension"); }
    void crop() override { log("edit.crop"); }
    void undefineArea() override { log("edit.undefine"); }
    void applyArea() override { log("edit.apply"); }
    void addText() override { log("edit.addText"); }
    // Each value of the flag gets its own name, so a swapped direction shows up as a different
    // line.
    void flip(bool horizontal) override { log(horizontal ? "edit.flipH" : "edit.flipV"); }
    void rotate(bool clockwise) override { log(clockwise ? "edit.right" : "edit.left"); }
};

struct RecordingRetouch : RetouchMenuCommands {
    Log& log;
    explicit RecordingRetouch(Log& l) : log(l) {}
    // One method serves every adjustment row, so the number in the line is what tells the rows
    // apart.
    void adjust(int command) override { log("retouch.adjust" + std::to_string(command)); }
    void interactiveRgb() override { log("retouch.curves"); }
    void grayScale() override { log("retouch.grey"); }
    void negative() override { log("retouch.negative"); }
    void paletteEntry() override { log("retouch.paletteEntry"); }
    void colorDepth() override { log("retouch.colorDepth"); }
    void imageFilters() override { log("retouch.filters"); }
};

struct RecordingOptions : OptionsMenuCommands {
    Log& log;
    explicit RecordingOptions(Log& l) : log(l) {}
    void fullScreen() override { log("options.fullScreen"); }
    void zoom(int command) override { log("options.zoom" + std::to_string(command)); }
    void interfaceOptions() override { log("options.interface"); }
    void backgroundColor() override { log("options.background"); }
    void quantizing() override { log("options.quantizing"); }
    void jpegIo() override { log("options.jpeg"); }
    void memoryOptions() override { log("options.memory"); }
    void loadAllSettings() override { log("options.loadAll"); }
    void saveAllSettings() override { log("options.saveAll"); }
    void defaultSettings() override { log("options.default"); }
    void pauseAnimation() override { log("options.pause"); }
    void nextFrame() override { log("options.nextFrame"); }
};

struct RecordingRuns : RunCommands {
    Log& log;
    explicit RecordingRuns(Log& l) : log(l) {}
    void multipleOpen() override { log("runs.multipleOpen"); }
    void runPicked() override { log("runs.picked"); }
    void print() override { log("runs.print"); }
    void printerSetup() override { log("runs.printerSetup"); }
    void slideshowOptions() override { log("runs.slideshow"); }
    void printerOptions() override { log("runs.printer"); }
    void contactSheetOptions() override { log("runs.contactSheet"); }
};

struct RecordingHelp : HelpMenuCommands {
    Log& log;
    explicit RecordingHelp(Log& l) : log(l) {}
    void contents() override { log("help.contents"); }
    void about() override { log("help.about"); }
    void diagnosis() override { log("help.diagnosis"); }
    void deviceCaps() override { log("help.deviceCaps"); }
};

struct RecordingWindow : WindowCommands {
    Log& log;
    explicit RecordingWindow(Log& l) : log(l) {}
    void setPositionMode(int command) override { log("window.pos" + std::to_string(command)); }
    void scroll(int command) override { log("window.scroll" + std::to_string(command)); }
    void openCommandLine() override { log("window.commandLine"); }
    void cancelOperation() override { log("window.cancel"); }
    // The flag comes from the value passed to dispatchCommand after the number: 1 logs
    // "window.active", 0 logs "window.inactive".
    void activated(bool active) override { log(active ? "window.active" : "window.inactive"); }
    void presentDayKey(int command) override { log("window.key" + std::to_string(command)); }
};

// Every target, recording into one log.
struct RecordingTargets {
    // Declared before the recorders because each binds a reference to it. A copy of this struct
    // would get its own log, but its recorders would go on writing into the original's.
    Log log;
    RecordingFile file{log};
    RecordingEdit edit{log};
    RecordingRetouch retouch{log};
    RecordingOptions options{log};
    RecordingRuns runs{log};
    RecordingHelp help{log};
    RecordingWindow window{log};
    // The order here must follow that of the members of CommandTargets.
    CommandTargets targets() { return {file, edit, retouch, options, runs, help, window}; }
    // Dispatches each number in turn; what ran, in order.
    std::vector<std::string> dispatched(std::initializer_list<int> numbers) {
        for (int number : numbers)
            dispatchCommand(targets(), number);
        // This is the whole log so far, including lines from earlier dispatches on the same
        // object, and not just those of this call.
        return log.calls;
    }
};
}  // namespace

TEST(CommandTable, MenuLayoutNamesEveryMenuCommandOnce) {
    std::set<int> inLayout;
    int popups = 0, depth = 0;
    for (const MenuEntry& e : menuLayout()) {
        // depth is raised first, so it equals 1 only for a top-level menu, and the comparison adds
        // 1 to popups just then. A popup nested in another takes depth from 1 to 2 and is not
        // counted.
        if (e.kind == MenuEntry::Popup)
            ++depth, popups += depth == 1;
        if (e.kind == MenuEntry::EndPopup)
            --depth;
        if (e.kind == MenuEntry::Item) {
            const CommandInfo* info = findCommand(e.command);
            // A fatal check, since the lines after it read through the pointer.
            ASSERT_NE(info, nullptr) << e.command;
            ASSERT_NE(info->text, nullptr) << e.command;
            // insert reports false for a number already in the set, which catches a command placed
            // in two menus.
            EXPECT_TRUE(inLayout.insert(e.command).second) << e.command;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(popups, 5);
    // The set holds each number once, so a menu command left out of the layout makes it the
    // smaller of the two.
    EXPECT_EQ(inLayout.size(), menuCommands().size());
    EXPECT_STREQ(findCommand(kCmdFullScreen)->text, "&Full screen!\tCtrl+F");
    // Two commands carry the word Delete: this one removes the selected area, the next one the
    // file. Only their numbers and the rest of the text keep them apart.
    EXPECT_STREQ(findCommand(kCmdDelete)->text, "&Delete\tCtrl+Del");
    EXPECT_STREQ(findCommand(kCmdDeleteFile)->text, "&Delete...");
}

TEST(CommandTable, AcceleratorsReachKnownCommands) {
    for (const Accelerator& a : accelerators())
        EXPECT_NE(findCommand(a.command), nullptr) << a.key;
    // Takes the first row with this key and gives 0 when there is none, so a shortcut missing from
    // the table fails the comparisons below.
    auto commandOf = [](const std::string& key) {
        for (const Accelerator& a : accelerators())
            if (key == a.key)
                return a.command;
        return 0;
    };
    EXPECT_EQ(commandOf("Ctrl+C"), kCmdPosCentre);  // centres the window; Copy is Ctrl+Ins
    EXPECT_EQ(commandOf("Ctrl+Ins"), kCmdCopy);
    // Like Ctrl+C, this key moves the window: it does not save.
    EXPECT_EQ(commandOf("Ctrl+S"), kCmdPosSame);
    EXPECT_EQ(commandOf("Ctrl+PgDown"), kCmdPosBottomRight);
    EXPECT_EQ(commandOf("Ctrl+O"), kCmdOpen);
}

TEST(CommandTable, EnablingRules) {
    // The states are built by copying: none has every flag at its default, image adds a true
    // colour image, and palette swaps that for a palette image.
    MenuState none;
    MenuState image;
    image.image = image.trueColorImage = true;
    MenuState palette = image;
    palette.trueColorImage = false, palette.paletteImage = true;
    struct Case {
        int command;
        // A reference, so the state must outlive the table, and a flag changed after the table is
        // built would change its cases too.
        const MenuState& state;
        bool enabled;
    } const cases[] = {
        {kCmdOpen, none, true},          {kCmdSave, none, false},           {kCmdSave, image, true},
        {kCmdFullScreen, image, true},   {kCmdReopen, none, false},         {kCmdDeleteFile, image, false},
        {kCmdImageFilters, palette, false}, {kCmdPaletteEntry, palette, true}, {kCmdPaletteEntry, image, false},
        {kCmdRotateLeft, image, true},   {kCmdGamma, none, false},          {kCmdGamma, image, true},
        {kCmdDiagnosis, none, true},     {kCmdLoadAll, none, true},         {kCmdContents, none, true},
    };
    // The result of findCommand is used unchecked, so a command listed in the cases must exist in
    // the table.
    for (const Case& c : cases)
        EXPECT_EQ(commandEnabled(*findCommand(c.command), c.state), c.enabled) << c.command;

    MenuState withFile = image;
    // Both flags are set together, so the two checks below show that the pair is enough, not which
    // flag each command reads. With an image alone, deleting the file was disabled above.
    withFile.hasFile = withFile.canReopen = true;
    EXPECT_TRUE(commandEnabled(*findCommand(kCmdDeleteFile), withFile));
    EXPECT_TRUE(commandEnabled(*findCommand(kCmdReopen), withFile));
    EXPECT_TRUE(ruleHolds(Enable::PaletteImage, palette));
    EXPECT_FALSE(ruleHolds(Enable::DetachedArea, MenuState{.area = true}));

    // The edit commands follow the area, detached-area and clipboard flags.
    MenuState area = image;
    area.area = true;
    MenuState detached = area;
    detached.detachedArea = true;
    // Starts from none and not from image, to show that pasting needs a bitmap on the clipboard
    // and no open image.
    MenuState clipboard = none;
    clipboard.clipboardBitmap = true;
    const Case editCases[] = {
        {kCmdCrop, image, false},      {kCmdCrop, area, true},        {kCmdUndefineArea, area, true},
        {kCmdApplyArea, area, false},  {kCmdApplyArea, detached, true}, {kCmdPaste, image, false},
        {kCmdPaste, clipboard, true},  {kCmdCut, none, false},        {kCmdResize, image, true},
        {kCmdNew, none, true},
    };
    for (const Case& c : editCases)
        EXPECT_EQ(commandEnabled(*findCommand(c.command), c.state), c.enabled) << c.command;
}

TEST(CommandTable, EditCommandsReachTheirOperations) {
    RecordingTargets recording;
    // One line for each number dispatched below, in the same order, so an operation that ran twice
    // or on the wrong target breaks the match.
    const std::vector<std::string> expected = {"file.new", "edit.cut", "edit.copy", "edit.paste", "edit.deleteArea",
                                               "edit.capture145", "edit.capture148", "edit.resize", "edit.redimension",
                                               "edit.crop", "edit.undefine", "edit.apply"};
    EXPECT_EQ(recording.dispatched({kCmdNew, kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete, kCmdCaptureWindow, kCmdCaptureDesktop,
                                    kCmdResize, kCmdRedimension, kCmdCrop, kCmdUndefineArea, kCmdApplyArea}),
              expected);
}

TEST(CommandTable, DispatchRunsTheOperationOfTheNumberOnItsTarget) {
    RecordingTargets recording;
    // Neither this number nor kCtlDropSlideshow may run anything: the 18 numbers dispatched in one
    // go leave 16 lines, and the two activations add the last two.
    const int noCommand = 999;
    recording.dispatched({kCmdOpen, kCmdSaveAs, kCmdPosBottomRight, kCmdPageDown, kCmdOpenCommandLine, kCmdCancelOperation,
                          kCmdExit, noCommand, kCtlDropSlideshow, kCmdRotateLeft, kCmdDiagnosis, kCmdNextInFolder,
                          kCmdPreviousInFolder, kCmdZoomOut, kCmdHelp, kCmdRunPicked, kCmdPrint, kCmdContactSheet});
    // Dispatched apart from the list because dispatched() passes numbers only, and activation
    // needs a value with it.
    dispatchCommand(recording.targets(), kCmdActivate, 1);
    dispatchCommand(recording.targets(), kCmdActivate, 0);
    const std::vector<std::string> expected = {
        "file.open",       "file.saveAs",    "window.pos109",   "window.scroll132", "window.commandLine",
        "window.cancel",   "file.exit",      "edit.left",       "help.diagnosis",   "file.step1",
        "file.step-1",     "options.zoom913", "help.contents",  "runs.picked",      "runs.print",
        "runs.contactSheet", "window.active", "window.inactive"};
    EXPECT_EQ(recording.log.calls, expected);
}

// The colour adjustments' menu items come from their rows and reach the dialog of the row.
TEST(CommandTable, AdjustmentRowsAreRetouchMenuItems) {
    RecordingTargets recording;
    std::vector<std::string> expected;
    for (const Adjustment& adjustment : adjustments()) {
        const CommandInfo* info = findCommand(adjustment.command);
        ASSERT_NE(info, nullptr) << adjustment.command;
        EXPECT_STREQ(info->text, adjustment.menuText);
        EXPECT_EQ(info->rule, Enable::Image);
        // Compares addresses: the lookup has to return the very row of adjustments(), not an equal
        // copy.
        EXPECT_EQ(adjustmentOfCommand(adjustment.command), &adjustment);
        dispatchCommand(recording.targets(), adjustment.command);
        expected.push_back("retouch.adjust" + std::to_string(adjustment.command));
    }
    // Compared once after the loop, so an extra call made for one row shows up as well as a
    // missing one.
    EXPECT_EQ(recording.log.calls, expected);
    // Interactive RGB has a method of its own in RetouchMenuCommands and no adjustment row, so the
    // lookup must find nothing.
    EXPECT_EQ(adjustmentOfCommand(kCmdInteractiveRgb), nullptr);
}

TEST(CommandTable, ProgressMenuTexts) {
    EXPECT_STREQ(progressMenuText(2), "&Loading (click here to cancel)...");
    EXPECT_STREQ(progressMenuText(3), "&Saving (click here to cancel)...");
    EXPECT_STREQ(progressMenuText(6), "&Printing (click here to cancel)...");
    // A number without a text gives an empty string and not null, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(progressMenuText(7), "");
}
