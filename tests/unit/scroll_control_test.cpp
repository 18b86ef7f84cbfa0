// The slider of the dialogs: each notification, the limiting, and which codes ask for a preview.
#include <gtest/gtest.h>

#include "retouch/scroll_control.h"

namespace {

struct ScrollCase {
    ScrollCode code;
    int start, thumb;
    int expected;
    bool unmoved;
};

// Range -10...20, page step 8.
const ScrollCase kCases[] = {
    {ScrollCode::LineLeft, 0, 0, -1, false},      {ScrollCode::LineRight, 0, 0, 1, false},
    {ScrollCode::PageLeft, 0, 0, -8, false},      {ScrollCode::PageRight, 0, 0, 8, false},
    {ScrollCode::ThumbTrack, 0, 13, 13, false},   {ScrollCode::ThumbPosition, 0, -7, -7, false},
    {ScrollCode::Top, 5, 0, -10, false},          {ScrollCode::Bottom, 5, 0, 20, false},
    // Limited at both ends.
    {ScrollCode::LineLeft, -10, 0, -10, false},   {ScrollCode::LineRight, 20, 0, 20, false},
    {ScrollCode::PageLeft, -5, 0, -10, false},    {ScrollCode::PageRight, 15, 0, 20, false},
    {ScrollCode::ThumbTrack, 0, 99, 20, false},   {ScrollCode::ThumbPosition, 0, -99, -10, false},
    // The end of a drag moves nothing and is the one that answers true.
    {ScrollCode::EndScroll, 7, 15, 7, true},
};

TEST(ScrollControl, EveryNotificationMovesAsItShouldAndStaysInTheRange) {
    for (const ScrollCase& c : kCases) {
        ScrollControl s;
        s.SliderInit(-10, 20, c.start, 8);
        EXPECT_EQ(s.SliderOnScroll(c.code, c.thumb), c.unmoved) << int(c.code);
        EXPECT_EQ(s.position(), c.expected) << int(c.code) << " from " << c.start;
    }
}

TEST(ScrollControl, InitShowsThePositionAndSetPosDoesNotLimit) {
    ScrollControl s;
    s.SliderInit(-99, 300, -5, 8);
    EXPECT_EQ(s.labelText(), "-5");
    s.SliderSetPos(400);  // the thumb goes where it is told
    EXPECT_EQ(s.position(), 400);
    EXPECT_EQ(s.labelText(), "400");
    // The next notification brings it back into the range.
    s.SliderOnScroll(ScrollCode::LineLeft);
    EXPECT_EQ(s.position(), 300);
}

TEST(ScrollControl, SetRangeLimitsThePosition) {
    ScrollControl s;
    s.SliderInit(0, 640, 500, 8);
    s.SliderSetRange(0, 200);
    EXPECT_EQ(s.position(), 200);
    s.SliderSetRange(300, 400);
    EXPECT_EQ(s.position(), 300);
    s.SliderOnScroll(ScrollCode::Bottom);
    EXPECT_EQ(s.position(), 400);
}

TEST(ScrollControl, ValuesStayInSixteenBits) {
    ScrollControl s;
    s.SliderInit(-32768, 32767, 32767, 32767);
    s.SliderOnScroll(ScrollCode::PageRight);
    EXPECT_EQ(s.position(), 32767);
    s.SliderOnScroll(ScrollCode::PageLeft);
    s.SliderOnScroll(ScrollCode::PageLeft);
    s.SliderOnScroll(ScrollCode::PageLeft);
    EXPECT_EQ(s.position(), -32768);
}

}  // namespace
