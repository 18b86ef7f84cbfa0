#include "shell/message_text.h"

#include <gtest/gtest.h>

#include "core/dibimage.h"

// One byte is one unit of width here; the box holds five.
TEST(MessageText, LongRunsBreakAfterASlashThatFits) {
    const auto fiveWide = [](std::string_view piece) { return piece.size() <= 5; };
    struct Case {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"abc defg", "abc defg"},            // every run fits
        {"abcdefghij", "abcde\nfghij"},      // no slash: at the last character that fits
        {"/ab/cdefg/h", "/ab/\ncdefg\n/h"},  // after the slashes, a piece that fits whole kept whole
        {"ab\tabcdefg", "ab\tabcde\nfg"},   // a tab ends a run too
        {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\n\xC3\xA9"},  // never inside a character
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakLongRuns(c.text, fiveWide), c.expected) << c.text;
}

TEST(MessageText, PiecesEndAtSlashesAndSpaces) {
    const std::string text = "Cannot open /a/bc d";
    const std::vector<std::string_view> pieces = unbreakablePieces(text);
    EXPECT_EQ(pieces, (std::vector<std::string_view>{"Cannot", "open", "/", "a/", "bc", "d"}));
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
