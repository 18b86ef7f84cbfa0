#include "shell/toolbar_model.h"

#include <gtest/gtest.h>

namespace {
// A window of the given outer left and right edges on a 1024 x 768 screen.
ToolbarFrame frameAt(int left, int right) {
    return {left, 100, right, 150, 4, 4, 20, 20, 1024, 768};
}

bool overlapsClient(const ToolRect& r, const ToolbarFrame& f) {
    return r.x < f.frameRight - f.frameX && r.x + r.w > f.frameLeft + f.frameX;
}
}  // namespace

TEST(ToolbarModel, TheToolbarGoesBesideTheWindowNeverOverIt) {
    struct Case {
        int left, right;
        bool leftSide;
        int x;
    } const cases[] = {
        {300, 600, false, 596},         // room on the right
        {300, 600, true, 300 + 4 - 54}, // room on the left
        {300, 1000, false, 300 + 4 - 54},  // no room on the right: the left side
        {10, 600, true, 596},           // no room on the left: the right side
        {0, 1024, false, 1020},         // room on neither: its own side, off the screen
        {0, 1024, true, 4 - 54},
    };
    for (const Case& c : cases) {
        const ToolbarFrame f = frameAt(c.left, c.right);
        const ToolRect r = fullToolbarRect(f, c.leftSide);
        EXPECT_EQ(r.x, c.x) << c.left << "-" << c.right << (c.leftSide ? " left" : " right");
        EXPECT_FALSE(overlapsClient(r, f));
        EXPECT_EQ(r.y, 150);
    }
}

TEST(ToolbarModel, TheFoldedButtonLeavesTheCaptionButtonsFree) {
    const ToolbarFrame f = frameAt(300, 600);
    const ToolRect r = collapsedToolbarRect(f);
    EXPECT_LE(r.x + r.w, 600 - 4 - 3 * f.captionButtonWidth);
    EXPECT_GT(r.x, 300);
}
