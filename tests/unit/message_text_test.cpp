/*
 * Checks the text helpers of the shell by calling them directly: breaking long words, working out
 * the longest run that fits a width, and building window titles. No host or window is needed, and
 * the titles take size and colours from an image created in the test.
 */
#include "shell/message_text.h"

#include <gtest/gtest.h>

#include "core/dibimage.h"

TEST(MessageText, LongRunsAreCutAndSpacesStartAgain) {
    struct Case {
        const char* text;
        int maxRun;
        const char* expected;
    } const cases[] = {
        {"abcdefghij", 5, "abcd\nefghi\nj"},  // the count starts at 1, a cut character counts 1
        {"abc defg", 5, "abc defg"},
        {"abcd\tefghijk", 5, "abcd\tefgh\nijk"},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakLongWords(c.text, c.maxRun), c.expected) << c.text;
}

TEST(MessageText, AtMost29BreaksAreInserted) {
    std::string text(299, 'x');
    // With a limit of 2 the text would need 149 breaks, one after the first character and one
    // after each further pair, so the cap of 29 is what ends them.
    std::string out = breakLongWords(text, 2);
    EXPECT_EQ(out.size(), 299u + 29u);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 29);
}

TEST(MessageText, LongestRunRoundsToTheNearestCharacter) {
    EXPECT_EQ(longestRun(100, 7), 14);  // (100 + 3) / 7
    // (104 + 3) / 7 = 15, cut down from 15.28.
    EXPECT_EQ(longestRun(104, 7), 15);
}

TEST(MessageText, Titles) {
    DIBImage image;
    EXPECT_EQ(mainWindowTitle(image, "cat.gif"), "Vuzad Azi 1.2");
    RGBQuad colors[256] = {};
    ASSERT_TRUE(image.Create(320, 200, false, colors, 256, 0));
    EXPECT_EQ(mainWindowTitle(image, "cat.gif"), "cat.gif (320x200x256) - Vuzad Azi 1.2");
    ASSERT_TRUE(image.Create(64, 48, true, nullptr, 0, 0));
    EXPECT_EQ(mainWindowTitle(image, "dog.jpg"), "dog.jpg (64x48x16.7 million) - Vuzad Azi 1.2");
    // Both corners belong to the area, so the width is 19 - 10 + 1 = 10 and the height 24 - 20 + 1
    // = 5.
    EXPECT_EQ(areaStatusTitle(10, 20, 19, 24), "10, 20: 10x5");
}
