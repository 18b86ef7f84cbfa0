/*
 * Checks the arithmetic behind zooming: the step to a neighbouring factor, the factor that fits a
 * picture into a window, and the title text.
 */
#include <gtest/gtest.h>

#include "shell/zoom.h"

TEST(Zoom, StepsRunFromASixteenthToSixteenTimes) {
    EXPECT_DOUBLE_EQ(zoomStepIn(1), 1.5);
    EXPECT_DOUBLE_EQ(zoomStepOut(1), 2.0 / 3);
    EXPECT_DOUBLE_EQ(zoomStepIn(16), 16);
    EXPECT_DOUBLE_EQ(zoomStepOut(1.0 / 16), 1.0 / 16);
    // From a fitted factor between steps, the neighbouring steps.
    EXPECT_DOUBLE_EQ(zoomStepIn(0.3), 1.0 / 3);
    EXPECT_DOUBLE_EQ(zoomStepOut(0.3), 0.25);
    double z = 1;
    int steps = 0;
    while (z < 16 && steps < 100) z = zoomStepIn(z), ++steps;
    EXPECT_EQ(steps, 8);
}

// The smaller ratio wins, then is limited: 10x10 in 1000x500 gives 50, cut to 16. An empty picture
// gives 1.
TEST(Zoom, FitShowsTheWholePictureWithinTheRange) {
    EXPECT_DOUBLE_EQ(fitZoom(4000, 3000, 1000, 1000), 0.25);
    EXPECT_DOUBLE_EQ(fitZoom(10, 10, 1000, 500), 16);
    EXPECT_DOUBLE_EQ(fitZoom(100000, 10, 100, 100), 1.0 / 16);
    EXPECT_DOUBLE_EQ(fitZoom(0, 10, 100, 100), 1);
}

// The zoom goes before the last " - ", so a file name may contain one.
TEST(Zoom, TitleShowsTheZoomBeforeTheProgramName) {
    EXPECT_EQ(titleWithZoom("a.bmp (2x2x2) - Vuzad Azi", 1), "a.bmp (2x2x2) - Vuzad Azi");
    EXPECT_EQ(titleWithZoom("a.bmp (2x2x2) - Vuzad Azi", 0.25), "a.bmp (2x2x2) at 25% - Vuzad Azi");
    EXPECT_EQ(titleWithZoom("a - b.bmp (2x2x2) - Vuzad Azi", 2.0 / 3), "a - b.bmp (2x2x2) at 66.67% - Vuzad Azi");
}
