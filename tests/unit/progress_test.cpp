/*
 * Drives progress reports, cancelling, the busy count and the exit flag against a test host that
 * records titles and pumps. Each report pumps messages, and that pump is where a cancel request is
 * noticed and used up. Cancelling and exiting both make a pump answer false, but a cancel lasts
 * for one pump while exiting stays in force.
 */
#include <gtest/gtest.h>

#include "services/progress.h"
#include "tests/unit/test_support.h"

namespace {

// The title changes only with the percentage, every call pumps, and a stop runs the
// abort routine once and answers false.
TEST(Progress, TitleFollowsThePercentageAndACancelStopsOnce) {
    HostFixture fixture;
    TestHost& host = fixture.host;
    // The title drops the folder and lower-cases the name, and 80 characters are not shortened.
    setProgressFile("/Some/Folder/" + std::string(80, 'N') + ".BMP");
    int aborts = 0;
    ScopedAbortRoutine abort([&] { ++aborts; });
    resetProgress();
    // Row 7 of 32 is 21.875 percent, shown as 21, so percentages are cut and not rounded; the
    // eight rows give eight different titles.
    for (int row = 0; row < 8; ++row)
        ASSERT_TRUE(reportProgress(row, 4 * 8));
    const std::string name = std::string(80, 'n') + ".bmp";
    EXPECT_EQ(host.titles, (std::vector<std::string>{name + "-00%", name + "-03%", name + "-06%", name + "-09%",
                                                       name + "-12%", name + "-15%", name + "-18%", name + "-21%"}));
    EXPECT_EQ(host.pumps, 8);
    EXPECT_TRUE(reportProgress(7, 32));
    EXPECT_EQ(host.titles.size(), 8u) << "same percentage, same title";
    EXPECT_EQ(host.pumps, 9) << "but a pump on every call";

    requestCancel();
    EXPECT_FALSE(reportProgress(8, 32));
    EXPECT_EQ(aborts, 1);
    EXPECT_TRUE(pumpMessages()) << "a cancel request is consumed by one pump";

    resetProgress();
    EXPECT_TRUE(reportProgress(7, 32));
    EXPECT_EQ(host.titles.back(), name + "-21%") << "after a reset the title is shown again";
}

TEST(Progress, ExitingStopsEveryPumpAndBusyCountNests) {
    HostFixture fixture;
    EXPECT_TRUE(isIdle());
    beginBusy();
    beginBusy();
    endBusy();
    EXPECT_FALSE(isIdle());
    endBusy();
    endBusy();  // one too many is harmless
    EXPECT_TRUE(isIdle());
    beginBusy();
    EXPECT_FALSE(isIdle());
    endBusy();

    EXPECT_FALSE(isExiting());
    beginExit();
    EXPECT_TRUE(isExiting());
    EXPECT_FALSE(pumpMessages());
    EXPECT_FALSE(pumpMessages());
    EXPECT_EQ(fixture.host.pumps, 0) << "no events are processed once exiting";
}

}  // namespace
