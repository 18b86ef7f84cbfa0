/*
 * Checks, as plain functions without shared state, the size rule that keeps proportions, the
 * parsing of a typed side and the list of preset sizes.
 */
#include <gtest/gtest.h>

#include "retouch/size_rule.h"

TEST(SizeRule, AspectRuleOfTheResizeDialog) {
    struct Case {
        SizeWH present, requested;
        bool keep;
        Modified modified;
        SizeWH expected;
    };
    // A changed width sets the height, 200 * 300 / 400 = 150; with neither changed the tighter
    // side wins, so 300x400 in 640x480 scales by min(2.13, 1.2) to 360x480.
    const Case cases[] = {
        {{400, 300}, {200, 300}, true, Modified::Width, {200, 150}},
        {{400, 300}, {400, 150}, true, Modified::Height, {200, 150}},
        {{400, 300}, {1024, 768}, true, Modified::None, {1024, 768}},
        {{300, 400}, {640, 480}, true, Modified::None, {360, 480}},
        {{400, 100}, {640, 480}, true, Modified::None, {640, 160}},
        {{300, 400}, {800, 600}, false, Modified::None, {800, 600}},
    };
    for (const Case& c : cases) {
        const SizeWH got = aspectSize(c.present, c.requested, c.keep, c.modified);
        EXPECT_EQ(got, c.expected) << c.present.width << "x" << c.present.height << " -> " << c.requested.width;
    }
}

TEST(SizeRule, OnlyPositiveSidesAreTaken) {
    EXPECT_EQ(positiveSide("200"), 200);
    EXPECT_EQ(positiveSide(" 32767 "), 32767);
    // Text that is no number from 1 to 32767 gives 0, also when it is too long for an integer.
    for (const char* bad : {"0", "", "-5", "32768", "12a", "99999999999999999999"})
        EXPECT_EQ(positiveSide(bad), 0) << bad;
}

TEST(SizeRule, PresetsEndWithTheScreen) {
    const auto p = sizePresets({1920, 1080}, {1900, 1000});
    EXPECT_EQ(p[0], (SizeWH{640, 480}));
    EXPECT_EQ(p[3], (SizeWH{1280, 1024}));
    EXPECT_EQ(p[4], (SizeWH{1920, 1080}));
    EXPECT_EQ(p[5], (SizeWH{1900, 1000}));
}

