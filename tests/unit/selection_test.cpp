/*
 * Plays mouse input into a Selection over a small red image and checks its state, frame, pixels
 * and requests to the window. A fake view supplies the scroll offset and client size and records
 * what is asked of it. Press, move and release lead from drawing to a defined frame; pressing
 * inside that frame detaches its pixels into a second image, which floats until it is applied or
 * dropped. The geometry tests check the frame's pieces without a Selection.
 */
#include <gtest/gtest.h>

#include "core/color_mapper.h"
#include "core/selection.h"
#include "pixel_support.h"
#include "services/settings.h"
#include "test_support.h"

namespace {

// A window of a chosen client size over the image, recording what the selection asked of it.
class FakeView : public SelectionView {
public:
    Point scroll;
    // The client area is larger than the 60 by 50 image of the fixture, so mouse points can lie
    // inside the window and yet outside the image.
    int width = 100, height = 80;
    bool scrollX = false, scrollY = false;
    Point cursor;
    std::vector<Box> invalidated;
    std::vector<Point> scrolled;
    bool captured = false, timer = false;
    std::string caption;
    int modified = 0;

    Point scrollOffset() const override { return scroll; }
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    bool canScrollX() const override { return scrollX; }
    bool canScrollY() const override { return scrollY; }
    // Moves the offset as a real window would, so later mouse points are read against the new
    // position: with sx 1 and width 100 it grows by 50.
    void scrollHalfPage(int sx, int sy) override {
        scrolled.push_back({sx, sy});
        scroll.x += sx * width / 2;
        scroll.y += sy * height / 2;
    }
    void invalidate(const Box& b) override { invalidated.push_back(b); }
    void updateNow() override {}
    void captureMouse(bool on) override { captured = on; }
    Point cursorPosition() const override { return cursor; }
    void showCaption(const std::string& text) override { caption = text; }
    // A marker text, which lets a test tell a restored caption from one that was never set.
    void restoreCaption() override { caption = "normal"; }
    void setTimerRunning(bool on) override { timer = on; }
    void imageModified() override { ++modified; }
};

const RGBQuad kRed = rgb(255, 0, 0), kWhite = rgb(255, 255, 255);

class SelectionTest : public ::testing::Test {
protected:
    // The selection works on the fixture's own images, mapper and settings, so it must stay
    // declared after them: it is then built last and destroyed first.
    SelectionTest() : selection(mainImage, area, mapper, settings) {
        mainImage.CreateFilled(60, 50, true, nullptr, 0, 0);
        paintTrueColor(mainImage, [](int, int) { return kRed; });
        // Set after painting, so a cut-out hole turns white while the picture itself stays red.
        mainImage.SetFillColor(0x00FFFFFF);
        selection.setView(&view);
        selection.setThickFrame(false);  // the cases below count thin bands
    }
    // One complete gesture. Without a move in between, press and release leave no frame.
    void drag(Point from, Point to, bool cut = true) {
        selection.press(from, cut);
        selection.move(to);
        selection.release();
    }

    HostFixture host;
    Settings settings;
    ColorMapper mapper;
    DIBImage mainImage, area;
    FakeView view;
    Selection selection;
};

TEST(FrameGeometry, ThinAndThickPiecesFollowTheFrame) {
    // The pieces come in a fixed order: four bands, then four handles. The frame's edges are
    // inclusive but a box ends before its right and bottom, so the band right of column 30 is 31
    // to 32.
    const std::vector<Box> thin = framePieces({10, 20, 30, 40}, 1, false);
    ASSERT_EQ(thin.size(), 8u);
    EXPECT_EQ(thin[0], (Box{9, 19, 10, 41}));    // left band
    EXPECT_EQ(thin[1], (Box{9, 41, 31, 42}));    // bottom band
    EXPECT_EQ(thin[2], (Box{31, 20, 32, 42}));   // right band
    EXPECT_EQ(thin[3], (Box{10, 19, 32, 20}));   // top band
    EXPECT_EQ(thin[4], (Box{7, 17, 10, 20}));    // top-left handle
    const std::vector<Box> thick = framePieces({10, 20, 30, 40}, 4, false);
    EXPECT_EQ(thick[0].right - thick[0].left, 4);
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(thick[i].right - thick[i].left, 9) << i;
        EXPECT_EQ(thick[i].bottom - thick[i].top, 9) << i;
    }
    EXPECT_EQ(framePieces({10, 20, 30, 40}, 1, true).size(), 4u);  // no handles once detached
}

TEST(FrameGeometry, PiecesAreClampedToTheShownImage) {
    // Frame at the image's corner with the view scrolled by (5, 5): nothing left of or above 0,
    // nothing beyond the image's shown part.
    EXPECT_EQ(windowPiece({-3, -3, 1, 1}, {0, 0}, 60, 50), (Box{0, 0, 1, 1}));
    // The piece is first cut to the image, giving {50, 40, 60, 50}, and then shifted by the scroll
    // offset of 5.
    EXPECT_EQ(windowPiece({50, 40, 70, 60}, {5, 5}, 60, 50), (Box{45, 35, 55, 45}));
}

TEST_F(SelectionTest, StateTableOfTheMouse) {
    EXPECT_EQ(selection.state(), SelectionState::None);
    // A click without moving ends in nothing.
    selection.press({5, 5}, true);
    EXPECT_EQ(selection.state(), SelectionState::Drawing);
    EXPECT_TRUE(view.timer);
    selection.release();
    EXPECT_EQ(selection.state(), SelectionState::None);
    EXPECT_FALSE(view.timer);

    // A drag the other way round is normalised; the caption shows it while dragging.
    selection.press({30, 25}, true);
    selection.move({10, 5});
    // Both edges count, so columns 10 to 30 make a width of 21.
    EXPECT_EQ(view.caption, "10, 5: 21x21");
    selection.release();
    EXPECT_EQ(view.caption, "normal");
    EXPECT_EQ(selection.state(), SelectionState::Defined);
    EXPECT_EQ(selection.frame(), (Rect{10, 5, 30, 25}));

    // A one-pixel-wide frame is never kept.
    drag({40, 10}, {40, 30});
    EXPECT_EQ(selection.state(), SelectionState::None);

    // Press on a band moves the frame; release ends in Defined.
    drag({10, 10}, {20, 20});
    // Column 9 is the left band, just outside the frame. The move from (9, 15) to (12, 17) shifts
    // the frame by 3 and 2.
    selection.press({9, 15}, true);
    EXPECT_EQ(selection.state(), SelectionState::MovingFrame);
    selection.move({12, 17});
    selection.release();
    EXPECT_EQ(selection.state(), SelectionState::Defined);
    EXPECT_EQ(selection.frame(), (Rect{13, 12, 23, 22}));

    // Press on the bottom-right handle draws from the top-left corner.
    selection.press({25, 25}, true);
    EXPECT_EQ(selection.state(), SelectionState::Drawing);
    // The corner (13, 12) stays fixed and the opposite one takes the mouse point itself, not the
    // distance moved.
    selection.move({30, 30});
    selection.release();
    EXPECT_EQ(selection.frame(), (Rect{13, 12, 30, 30}));

    // Press elsewhere starts a new frame.
    selection.press({50, 45}, true);
    EXPECT_EQ(selection.frame(), (Rect{50, 45, 50, 45}));
    selection.release();
}

TEST_F(SelectionTest, MovingTheFrameStopsAtTheEdgeKeepingItsSize) {
    drag({10, 10}, {19, 14});
    selection.press({9, 12}, true);
    // The frame is 10 wide and the last column is 59, so its left edge stops at 50.
    selection.move({99, 12});  // far past the right edge
    selection.release();
    EXPECT_EQ(selection.frame(), (Rect{50, 10, 59, 14}));
}

TEST_F(SelectionTest, LeftDragMovesPixelsAndKeepsUndoRightDragMovesACopy) {
    drag({10, 10}, {19, 19});
    selection.press({15, 15}, true);
    EXPECT_EQ(selection.state(), SelectionState::DraggingArea);
    EXPECT_TRUE(selection.isDetached());
    EXPECT_EQ(selection.brushIndex() / 4, 1);
    // Ten columns to the right: the frame goes from 10-19 to 20-29, which leaves (12, 12)
    // uncovered.
    selection.move({25, 15});
    selection.release();
    EXPECT_EQ(selection.state(), SelectionState::Defined);
    EXPECT_EQ(selection.frame(), (Rect{20, 10, 29, 19}));
    EXPECT_EQ(colorAt(mainImage, 12, 12), kWhite);  // the hole shows the background
    EXPECT_TRUE(mainImage.HasUndo());
    EXPECT_EQ(area.Width(), 10);

    // Clicking outside applies the area and ends the selection.
    selection.press({50, 45}, true);
    // Applying writes the floating pixels into the main image before the area is emptied, which is
    // why (25, 15) is checked only after this click.
    selection.release();
    EXPECT_EQ(selection.state(), SelectionState::None);
    EXPECT_TRUE(area.IsEmpty());
    EXPECT_EQ(colorAt(mainImage, 25, 15), kRed);
    EXPECT_EQ(colorAt(mainImage, 12, 12), kWhite);

    DIBImage fresh;
    ASSERT_TRUE(fresh.CopyFrom(mainImage));
    drag({30, 30}, {39, 39});
    // With cut false the pixels are copied, so the source place must still match the image saved
    // just before.
    selection.press({35, 35}, false);
    selection.move({45, 35});
    selection.release();
    EXPECT_EQ(colorAt(mainImage, 32, 32), colorAt(fresh, 32, 32));  // a copy: the source stays
}

TEST_F(SelectionTest, AreaMayHangOverTheImageEdges) {
    drag({40, 30}, {49, 39});
    selection.press({45, 35}, false);
    // The point is limited to (59, 49), which is 14 right of and 14 below the press at (45, 35).
    // The frame moves by that much and ends at column 63, past the image.
    selection.move({200, 200});  // the mouse point is clamped, the area is not
    selection.release();
    EXPECT_EQ(selection.frame(), (Rect{54, 44, 63, 53}));
}

TEST_F(SelectionTest, SecondButtonDuringADragShowsTheFrameAgain) {
    drag({10, 10}, {19, 19});
    selection.press({15, 15}, true);
    EXPECT_FALSE(selection.frameShown());
    selection.press({15, 15}, false);
    // Buttons are counted, and the drag ends only when the count is back to zero. The first
    // release therefore hides the frame again and keeps dragging.
    EXPECT_EQ(selection.buttonCount(), 2);
    EXPECT_TRUE(selection.frameShown());
    selection.release();  // the other button is still down
    EXPECT_FALSE(selection.frameShown());
    EXPECT_EQ(selection.state(), SelectionState::DraggingArea);
    selection.release();
    EXPECT_EQ(selection.state(), SelectionState::Defined);
}

TEST_F(SelectionTest, DrawingPastTheEdgeScrollsByHalfAPage) {
    // Only sideways scrolling is allowed, so a single step of (1, 0) is expected.
    view.scrollX = true;
    selection.press({50, 10}, true);
    selection.move({99, 20});
    ASSERT_EQ(view.scrolled.size(), 1u);
    EXPECT_EQ(view.scrolled[0], (Point{1, 0}));
    selection.release();
    EXPECT_EQ(selection.frame().right, 59);  // clamped to the image
}

TEST_F(SelectionTest, SettlingADetachedAreaAsksAndCancelKeepsIt) {
    drag({10, 10}, {19, 19});
    selection.press({15, 15}, false);
    // No move was made, yet the press inside the frame has already detached a copy.
    selection.release();
    ASSERT_TRUE(selection.isDetached());

    // The answer must be queued before the call, since the question is asked inside it. Cancel
    // answers false and keeps the area floating; No answers true and throws it away.
    host.host.answer(kIdCancel);
    EXPECT_FALSE(selection.settleDetachedArea(true));
    ASSERT_EQ(host.host.messages.size(), 1u);
    EXPECT_EQ(host.host.messages[0].text, "Apply detached selection area ?");
    EXPECT_TRUE(selection.isDetached());
    EXPECT_FALSE(area.IsEmpty());

    host.host.answer(kIdNo);
    EXPECT_TRUE(selection.settleDetachedArea(true));
    EXPECT_FALSE(selection.exists());
    EXPECT_TRUE(area.IsEmpty());
}

TEST_F(SelectionTest, AFrameLeftOverFromALargerImageIsDroppedNotRead) {
    drag({30, 30}, {59, 49});
    ASSERT_TRUE(mainImage.CreateFilled(20, 20, true, nullptr, 0, 0));  // another image came in
    // The frame starts at (30, 30), outside the new 20 by 20 image. It has to be checked against
    // the current size before any pixel is read.
    EXPECT_FALSE(selection.detachArea(false));
    EXPECT_FALSE(selection.exists());
    EXPECT_TRUE(area.IsEmpty());
}

TEST_F(SelectionTest, AnimationAdvancesOnlyWhenTheOptionIsOn) {
    drag({10, 10}, {19, 19});
    const int phase = selection.phase();
    view.invalidated.clear();
    selection.tick();
    EXPECT_EQ(selection.phase(), (phase + 1) % 4);
    // Changed while the selection is in use: the option is looked up at the tick, so the phase
    // stops at once.
    settings.setAnimateAreaFrame(0);
    // Emptied so the count covers one tick: four bands and four handles make 8 pieces.
    view.invalidated.clear();
    selection.tick();
    EXPECT_EQ(selection.phase(), (phase + 1) % 4);
    EXPECT_EQ(view.invalidated.size(), 8u);  // still redrawn every tick
}

}  // namespace
