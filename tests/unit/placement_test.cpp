#include "shell/placement.h"

#include <gtest/gtest.h>

#include "formats/dispatch.h"
#include "shell/command_table.h"

namespace {
// A 1024 x 768 desktop, no frame, a 20-pixel menu line, 16-pixel scroll bars.
PlacementInput screen1024(int w, int h) {
    PlacementInput in;
    in.hasImage = w > 0;
    in.imageWidth = w;
    in.imageHeight = h;
    in.menuHeight = 20;
    in.fullClientWidth = 1024;
    in.fullClientHeight = 768;
    in.desktopRight = 1024;
    in.desktopBottom = 768;
    in.windowLeft = 10;
    in.windowTop = 10;
    in.fullMenuWidth = 300;
    in.shortMenuWidth = 150;
    return in;
}
}  // namespace

TEST(Placement, LargeImageFillsTheScreenWithBothBarsAndQuarterPages) {
    PlacementInput in = screen1024(2000, 1500);
    Placement p = placeWindow(in);
    ASSERT_TRUE(p.setGeometry);
    EXPECT_EQ(p.width, 1024);
    EXPECT_EQ(p.height, 768);
    // The client below the menu is 1024 x 748; the bars take 16 of each side.
    EXPECT_EQ(p.rangeX, 2000 - (1024 - 16));
    EXPECT_EQ(p.rangeY, 1500 - (748 - 16));
    EXPECT_EQ(p.pageX, (1024 - 16) / 4);
    EXPECT_EQ(p.pageY, (748 - 16) / 4);
    EXPECT_FALSE(p.shortTitles);

    in.showScrollBars = false;  // same size, ranges over the whole client
    p = placeWindow(in);
    EXPECT_EQ(p.rangeX, 2000 - 1024);
    EXPECT_EQ(p.rangeY, 1500 - 748);
    EXPECT_EQ(p.pageY, 748 / 4);
}

TEST(Placement, SmallImageGetsItsOwnSizeAndAWrappedMenuLine) {
    PlacementInput in = screen1024(100, 80);
    Placement p = placeWindow(in);
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(p.height, 80 + 20 + 20);  // the image, the menu, the menu's second line
    EXPECT_TRUE(p.shortTitles);
    EXPECT_EQ(p.rangeX, 0);
    EXPECT_EQ(p.pageX, 0);

    // A menu that cannot wrap: one line, and the window as wide as the one-letter titles,
    // placed by that width.
    in.menuWraps = false;
    in.posMode = kCmdPosBottomRight;
    p = placeWindow(in);
    EXPECT_EQ(p.height, 80 + 20);
    EXPECT_EQ(p.width, 150);
    EXPECT_EQ(p.left, 1024 - 150);
    EXPECT_TRUE(p.shortTitles);
    EXPECT_EQ(p.rangeX, 0);
}

TEST(Placement, NoImageTakes320By400OnlyWithAutoResize) {
    PlacementInput in = screen1024(0, 0);
    Placement p = placeWindow(in);
    ASSERT_TRUE(p.setGeometry);
    EXPECT_EQ(p.left, 10);  // kCmdPosSame keeps the place
    EXPECT_EQ(p.top, 10);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 400);
    EXPECT_EQ(p.rangeX, 0);
    EXPECT_EQ(p.rangeY, 0);

    in.autoResize = false;
    in.windowWidth = 200;
    p = placeWindow(in);
    EXPECT_FALSE(p.setGeometry);
    EXPECT_TRUE(p.shortTitles);  // 200 is narrower than the full menu
}

TEST(Placement, PositionModesPutTheClientAgainstTheScreenEdges) {
    PlacementInput in = screen1024(200, 100);
    in.frameX = in.frameY = 4;
    in.captionHeight = 18;
    const int nx = 8, ny = 18 + 20 + 8;  // frame around the client, with caption and menu
    struct Case {
        int mode;
        int left, top;
    } const cases[] = {
        {kCmdPosTopLeft, -4, 0},  // the title bar stays on the screen
        {kCmdPosBottomLeft, -4, 768 + 4 - (100 + ny)},
        {kCmdPosTopRight, 1024 + 4 - (200 + nx), 0},
        {kCmdPosBottomRight, 1024 + 4 - (200 + nx), 768 + 4 - (100 + ny)},
        {kCmdPosCentre, (1024 - (200 + nx)) / 2, (768 - (100 + ny)) / 2},
        {kCmdPosSame, 10, 10},
        {0, 10, 10},
    };
    for (const Case& c : cases) {
        in.posMode = c.mode;
        Placement p = placeWindow(in);
        EXPECT_EQ(p.left, c.left) << c.mode;
        EXPECT_EQ(p.top, c.top) << c.mode;
        EXPECT_EQ(p.width, 200 + nx) << c.mode;
    }
    // Bottom right: the client's bottom-right pixel is the screen's.
    in.posMode = kCmdPosBottomRight;
    Placement p = placeWindow(in);
    EXPECT_EQ(p.left + 4 + 200, 1024);
    EXPECT_EQ(p.top + 18 + 4 + 20 + 100, 768);
}

TEST(Placement, SizeIsLimitedToTheDesktop) {
    PlacementInput in = screen1024(0, 0);
    in.frameX = in.frameY = 4;
    WindowPosition pos = positionFor(in, 5000, 5000);
    EXPECT_EQ(pos.width, 1024 + 8);
    EXPECT_EQ(pos.height, 768 + 8);
}

TEST(Placement, UserSizedWindowKeepsItsSize) {
    PlacementInput in = screen1024(1000, 300);
    in.autoResize = false;
    in.windowWidth = 500;
    in.windowHeight = 400;
    Placement p = placeWindow(in);
    EXPECT_EQ(p.width, 500);
    EXPECT_EQ(p.height, 400);
    EXPECT_EQ(p.rangeX, 1000 - 500);
    EXPECT_EQ(p.rangeY, 0);  // 300 fits in 380 - 16
    EXPECT_EQ(p.pageX, 500 / 4);
}

TEST(Placement, MaximisedAndMinimisedWindows) {
    PlacementInput in = screen1024(2000, 300);
    in.maximised = true;
    Placement p = placeWindow(in);
    EXPECT_FALSE(p.setGeometry);
    EXPECT_EQ(p.rangeX, 2000 - 1024);
    EXPECT_EQ(p.rangeY, 0);

    in.maximised = false;
    in.minimised = true;
    EXPECT_TRUE(placeWindow(in).skip);
    in.popupIcon = true;
    p = placeWindow(in);
    EXPECT_FALSE(p.skip);
    EXPECT_TRUE(p.restore);
    EXPECT_TRUE(p.setGeometry);
}

TEST(Placement, FitWithinKeepsTheProportions) {
    struct Case {
        int w, h, bw, bh, ew, eh;
    } const cases[] = {
        {640, 480, 320, 320, 320, 240},
        {100, 50, 320, 320, 320, 160},
        {50, 100, 320, 320, 160, 320},
        {2000, 1500, 1024, 748, 997, 748},
    };
    for (const Case& c : cases) {
        int w, h;
        fitWithin(c.w, c.h, c.bw, c.bh, w, h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

#include "shell/dialog_frame.h"
#include "services/settings.h"

TEST(DialogFrame, DialogsReopenOnTheScreenAtTheirOffset) {
    // 1024 x 768 screen, a 200 x 100 dialog.
    EXPECT_EQ(placeDialogAt(100, 50, 60, 60, 200, 100, 1024, 768).x, 160);
    EXPECT_EQ(placeDialogAt(900, 50, 60, 60, 200, 100, 1024, 768).x, 824);   // against the right edge
    EXPECT_EQ(placeDialogAt(-300, 50, 60, 60, 200, 100, 1024, 768).x, 0);    // against the left edge
    EXPECT_EQ(placeDialogAt(100, 700, 60, 60, 200, 100, 1024, 768).y, 668);  // against the bottom

    Settings settings;
    rememberDialogPos(settings, DialogPlacement::Small, 300, 200, 100, 50);
    EXPECT_EQ(settings.DlgX(), 200);
    EXPECT_EQ(settings.DlgY(), 150);
    EXPECT_EQ(settings.BigDlgX(), 40);  // the big offsets are not touched
    // Moving the main window: the dialog keeps its offset, not its screen place.
    DialogPoint at = placeDialog(settings, DialogPlacement::Small, 10, 10, 200, 100, 1024, 768);
    EXPECT_EQ(at.x, 210);
    EXPECT_EQ(at.y, 160);
    at = placeDialog(settings, DialogPlacement::Big, 10, 10, 200, 100, 1024, 768);
    EXPECT_EQ(at.x, 50);
}
