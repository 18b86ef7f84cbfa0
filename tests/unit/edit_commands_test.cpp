/*
 * Runs the edit commands on a real program state, with the dialogs, the window and the clipboard
 * replaced by small in-memory classes. The fixture joins one state, one scripted dialog and one
 * view to the command object and starts from a two-coloured 40 x 30 image. A test scripts the
 * dialog answer or draws a frame, calls a command, then reads sizes and single pixels to see what
 * moved. Undo runs through nearly all of it, because the commands share the one undo image held by
 * the main image.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pixel_support.h"
#include "shell/command_table.h"
#include "shell/edit_commands.h"
#include "shell/program_state.h"
#include "test_support.h"

namespace {

// Answers the size dialogs with a chosen size and records what the window was told.
class ScriptedUi : public EditUi {
public:
    // The answer for both size dialogs. It stays in force for later commands until a test changes
    // it.
    int width = 0, height = 0;
    bool accept = true;
    int untitled = 0, changed = 0;
    bool lastModified = false;
    bool askSaveChanges() override { return true; }
    bool askSize(bool, bool, int& w, int& h) override { return take(w, h); }
    bool askResize(bool, int, int, int& w, int& h) override { return take(w, h); }
    void mainImageChanged(bool, bool modified) override {
        ++changed;
        lastModified = modified;
    }
    void mainImageUntitled(bool) override { ++untitled; }

private:
    // On a refusal w and h are left as the caller passed them, as with a cancelled dialog.
    bool take(int& w, int& h) {
        if (accept)
            w = width, h = height;
        return accept;
    }
};

// A window that shows the whole image at once and repaints nothing.
class QuietView : public SelectionView {
public:
    // With no scroll offset and a client area larger than the 40 x 30 image, the mouse points
    // given in select() come out as image pixels.
    Point scrollOffset() const override { return {}; }
    int clientWidth() const override { return 1000; }
    int clientHeight() const override { return 1000; }
    bool canScrollX() const override { return false; }
    bool canScrollY() const override { return false; }
    void scrollHalfPage(int, int) override {}
    void invalidate(const Box&) override {}
    void updateNow() override {}
    void captureMouse(bool) override {}
    Point cursorPosition() const override { return {}; }
    void showCaption(const std::string&) override {}
    void restoreCaption() override {}
    void setTimerRunning(bool) override {}
    void imageModified() override {}
};

// A clipboard in memory holding one image.
class MemoryClipboard : public ClipboardPort {
public:
    DIBImage held;
    int lastFormat = 0;
    bool put(const DIBImage& image, int format) override {
        lastFormat = format;
        return held.CopyFrom(image);
    }
    // An empty clipboard fails before the target is touched. The held image stays, so one
    // clipboard can serve several pastes.
    bool take(DIBImage& into) override { return !held.IsEmpty() && into.CopyFrom(held); }
};

class EditCommandsTest : public ::testing::Test {
protected:
    explicit EditCommandsTest(DisplayClass display = DisplayClass::TrueColour)
        : program(display), edits(program, ui) {}
    void SetUp() override {
        program.selection.setView(&view);
        ASSERT_TRUE(program.mainImage.CreateFilled(40, 30, true, nullptr, 0, 0));
        // Columns 0 to 19 are red and 20 to 39 blue, so one pixel tells whether the picture was
        // shifted or mirrored sideways. An upside-down flip does not show in these colours.
        paintTrueColor(program.mainImage, [](int x, int) { return x < 20 ? rgb(255, 0, 0) : rgb(0, 0, 255); });
    }
    // A frame drawn with the mouse.
    void select(const Rect& r) {
        program.selection.press({r.left, r.top}, true);
        program.selection.move({r.right, r.bottom});
        program.selection.release();
        // The right and bottom edges belong to the frame. A failure here leaves only this helper;
        // the calling test runs on.
        ASSERT_EQ(program.selection.frame(), r);
    }

    HostFixture host;
    ProgramState program;
    ScriptedUi ui;
    QuietView view;
    // Has to stay declared after program and ui, from which it is built: members are constructed
    // in order of declaration, whatever the initializer list says.
    EditCommands edits;
};

TEST(RotatedFrame, KeepsTheCentreAndTakesTheTurnedSize) {
    // Edges are inclusive, so this 40 x 20 frame becomes 20 x 40. The top of -1 shows that the
    // result is not clamped to the image.
    EXPECT_EQ(rotatedFrame({10, 10, 49, 29}), (Rect{20, -1, 39, 38}));
    // An even side rounds the centre up by half a pixel.
    EXPECT_EQ(rotatedFrame({5, 5, 14, 14}), (Rect{5, 4, 14, 13}));
    // Only the size is compared after two turns, since a turn can shift the frame: the one above
    // ends a row higher than it began.
    const Rect back = rotatedFrame(rotatedFrame({0, 0, 9, 3}));
    EXPECT_EQ(back.width(), 10);
    EXPECT_EQ(back.height(), 4);
}

TEST_F(EditCommandsTest, ResizeAndRedimensionOfTheImageKeepOneUndo) {
    ui.width = 20, ui.height = 15;
    edits.resize();
    EXPECT_EQ(program.mainImage.Width(), 20);
    ui.accept = false;
    edits.redimension();
    EXPECT_EQ(program.mainImage.Width(), 20);  // Cancel changes nothing
    // Reaches 40 only if the cancelled redimension left the undo image of the resize alone.
    edits.undo();
    EXPECT_EQ(program.mainImage.Width(), 40);
    ui.accept = true, ui.width = 50, ui.height = 30;
    // Cleared so that the check below can only see what this redimension reports.
    ui.lastModified = false;
    edits.redimension();
    EXPECT_EQ(program.mainImage.Width(), 50);
    EXPECT_TRUE(ui.lastModified);  // a new canvas is a change to save
}

// Undo after a flip or a turn brings back the image just before it, never an older one.
TEST_F(EditCommandsTest, FlipAndRotateAreUndoneThemselves) {
    struct Case {
        const char* name;
        std::function<void()> command;
        int width;
    } const cases[] = {
        {"flip horizontal", [&] { edits.flip(true); }, 20},
        {"flip vertical", [&] { edits.flip(false); }, 20},
        {"rotate right", [&] { edits.rotate(true); }, 15},
        {"rotate left", [&] { edits.rotate(false); }, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(program.mainImage.CreateFilled(40, 30, true, nullptr, 0, 0));
        paintTrueColor(program.mainImage, [](int x, int) { return x < 20 ? rgb(255, 0, 0) : rgb(0, 0, 255); });
        ui.width = 20, ui.height = 15;
        // Plants an older undo image, 40 x 30. A command that stored none of its own would bring
        // that one back, and the width check of 20 would fail.
        edits.resize();
        c.command();
        edits.undo();
        EXPECT_EQ(program.mainImage.Width(), 20);
        EXPECT_EQ(program.mainImage.Height(), 15);
        EXPECT_EQ(colorAt(program.mainImage, 0, 0), rgb(255, 0, 0));
        EXPECT_EQ(colorAt(program.mainImage, 19, 0), rgb(0, 0, 255));
        edits.undo();  // and Undo again is the command once more
        // A turn of 20 x 15 is 15 wide. A flip keeps 20, so there the width only rules out the
        // older 40.
        EXPECT_EQ(program.mainImage.Width(), c.width);
    }
}

TEST_F(EditCommandsTest, DeleteWithoutAnAreaKeepsTheImageForUndo) {
    edits.deleteImage();
    EXPECT_TRUE(program.mainImage.IsEmpty());
    EXPECT_EQ(ui.untitled, 1);
    ASSERT_TRUE(program.mainImage.HasUndo());
    edits.undo();
    // Stops the test before the pixel read below could go outside a smaller or empty image.
    ASSERT_EQ(program.mainImage.Width(), 40);
    EXPECT_EQ(colorAt(program.mainImage, 39, 29), rgb(0, 0, 255));
}

TEST_F(EditCommandsTest, NewImageFollowsTheDisplayClass) {
    ui.width = 64, ui.height = 32;
    edits.newImage();
    EXPECT_TRUE(program.mainImage.IsTrueColor());
    EXPECT_EQ(ui.untitled, 1);

    // A second state with its own commands but the same ui, so the 64 x 32 answer still applies.
    ProgramState palette(DisplayClass::Palette);
    palette.settings.setNColorsCreatePal(64);
    EditCommands paletteEdits(palette, ui);
    paletteEdits.newImage();
    EXPECT_FALSE(palette.mainImage.IsTrueColor());
    EXPECT_GT(palette.mainImage.NumColors(), 1);
    EXPECT_LE(palette.mainImage.NumColors(), 64);
    EXPECT_EQ(palette.mainImage.Width(), 64);
}

TEST_F(EditCommandsTest, CropMakesTheAreaTheImageAndUndoReturnsIt) {
    // The frame spans the colour border: columns 15 to 19 are red and become 0 to 4, columns 20 to
    // 24 are blue and become 5 to 9.
    select({15, 5, 24, 9});
    edits.crop();
    EXPECT_EQ(program.mainImage.Width(), 10);
    EXPECT_EQ(program.mainImage.Height(), 5);
    EXPECT_EQ(colorAt(program.mainImage, 4, 0), rgb(255, 0, 0));
    EXPECT_EQ(colorAt(program.mainImage, 5, 0), rgb(0, 0, 255));
    EXPECT_FALSE(program.selection.exists());
    edits.undo();
    EXPECT_EQ(program.mainImage.Width(), 40);
}

TEST_F(EditCommandsTest, PasteIsScaledIntoASelectionAndTakesAPaletteImagesColours) {
    MemoryClipboard clipboard;
    ASSERT_TRUE(clipboard.held.CreateFilled(7, 3, true, nullptr, 0, 0));
    paintTrueColor(clipboard.held, [](int, int) { return rgb(250, 10, 10); });
    select({0, 0, 9, 4});
    edits.paste(clipboard);
    EXPECT_TRUE(program.selection.isDetached());
    EXPECT_EQ(program.areaImage.Width(), 10);
    EXPECT_EQ(program.areaImage.Height(), 5);

    // A palette main image: the pasted area is mapped to its colours.
    edits.undefine();
    // The pasted 250, 10, 10 is in neither entry and has to land on the nearer one, pure red.
    const RGBQuad colors[2] = {rgb(255, 0, 0), rgb(0, 0, 255)};
    ASSERT_TRUE(program.mainImage.CreateFilled(40, 30, false, colors, 2, 1));
    edits.paste(clipboard);
    ASSERT_FALSE(program.areaImage.IsTrueColor());
    EXPECT_EQ(program.areaImage.NumColors(), 2);
    EXPECT_EQ(colorAt(program.areaImage, 3, 1), rgb(255, 0, 0));
    EXPECT_EQ(program.selection.frame(), (Rect{0, 0, 6, 2}));
}

TEST_F(EditCommandsTest, CopyOfAFrameLeavesOnlyTheFrameAndCutLeavesTheBackground) {
    MemoryClipboard clipboard;
    select({18, 0, 21, 3});
    edits.copy(clipboard);
    EXPECT_EQ(clipboard.held.Width(), 4);
    EXPECT_EQ(clipboard.lastFormat, kCtlClipboardIndependent);
    EXPECT_EQ(program.selection.state(), SelectionState::Defined);
    EXPECT_FALSE(program.selection.isDetached());
    EXPECT_EQ(colorAt(program.mainImage, 19, 1), rgb(255, 0, 0));

    // Works on the frame drawn for the copy, which is why the copy must leave it defined.
    edits.cut(clipboard);
    EXPECT_FALSE(program.selection.exists());
    EXPECT_EQ(colorAt(program.mainImage, 19, 1), rgb(255, 255, 255));
    EXPECT_TRUE(program.mainImage.HasUndo());
    edits.undo();
    EXPECT_EQ(colorAt(program.mainImage, 19, 1), rgb(255, 0, 0));
}

TEST_F(EditCommandsTest, WithUndoOffNothingIsKept) {
    program.settings.setEnableUndo(0);
    // The image already exists from SetUp, so undo is switched off on it as well as in the
    // settings.
    program.mainImage.SetUndoEnabled(false);
    MemoryClipboard clipboard;
    select({0, 0, 3, 3});
    edits.cut(clipboard);
    ui.width = 10, ui.height = 10;
    edits.resize();
    edits.flip(true);
    edits.rotate(true);
    edits.deleteImage();
    // One check for all five commands: an undo image stored by one of them and not dropped by a
    // later one would show here.
    EXPECT_FALSE(program.mainImage.HasUndo());
}

}  // namespace
