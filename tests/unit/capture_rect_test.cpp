#include <gtest/gtest.h>

#include <array>

#include "shell/capture_rect.h"

namespace {
std::array<int, 4> parts(const CaptureRect& r) { return {r.left, r.top, r.width, r.height}; }
}  // namespace

TEST(CaptureRect, NormalisedClampedAndNeverEmpty) {
    CaptureRect r;
    EXPECT_TRUE(captureRectOf(300, 200, 100, 50, 640, 480, r));
    EXPECT_EQ(parts(r), (std::array<int, 4>{100, 50, 200, 150}));
    EXPECT_TRUE(captureRectOf(-20, -30, 700, 500, 640, 480, r));  // off the screen: clamped
    EXPECT_EQ(parts(r), (std::array<int, 4>{0, 0, 640, 480}));
    EXPECT_FALSE(captureRectOf(50, 50, 50, 90, 640, 480, r));     // a drag that ends where it began, sideways
    EXPECT_FALSE(captureRectOf(700, 10, 800, 90, 640, 480, r));   // wholly right of the screen
}
