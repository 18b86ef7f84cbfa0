/*
 * Checks the texts that describe the screen and the choice of help page. Both are plain lookups:
 * screen facts and a display class give an indexed set of fields, and a topic number gives a page
 * name or the contents page.
 */
#include <gtest/gtest.h>

#include "shell/device_caps.h"
#include "shell/help_topics.h"

TEST(DeviceCaps, FieldsFollowTheDisplayClass) {
    // The facts say 24 bits in each case, yet 8 and 4 are expected below, so the bit depth follows
    // the display class.
    const ScreenFacts screen{1540, 1920, 1080, 24};
    struct Case {
        DisplayClass display;
        const char *bits, *paletteDevice, *entries, *reserved, *colorRes;
    } const cases[] = {
        {DisplayClass::TrueColour, "24", "NO", "-----", "-----", "-----"},
        {DisplayClass::Palette, "8", "YES", "256", "20", "18"},
        {DisplayClass::SixteenColour, "4", "NO", "-----", "-----", "-----"},
    };
    for (const Case& c : cases) {
        const DeviceCapsFields f = deviceCapsFields(screen, c.display);
        EXPECT_EQ(f[1], "1920");
        EXPECT_EQ(f[2], "1080");
        EXPECT_EQ(f[3], c.bits);
        EXPECT_EQ(f[6], c.paletteDevice);
        EXPECT_EQ(f[7], c.entries);
        EXPECT_EQ(f[8], c.reserved);
        EXPECT_EQ(f[9], c.colorRes);
    }
    // No colour table on a true-colour screen: the 16-bit -1, shown unsigned.
    EXPECT_EQ(deviceCapsFields(screen, DisplayClass::TrueColour)[5], "65535");
}

TEST(HelpTopics, KnownNumbersHavePagesOthersTheContents) {
    EXPECT_EQ(helpPageFor(76), "76.html");
    EXPECT_EQ(helpPageFor(9), "9.html");
    // Zero and negative numbers fall back to the contents page.
    EXPECT_EQ(helpPageFor(0), kHelpContentsPage);
    EXPECT_EQ(helpPageFor(-5), kHelpContentsPage);
}
