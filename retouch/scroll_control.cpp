/*
 * Holds a slider's range, position and page step as 16-bit values and turns scroll notifications
 * into new positions. A line or page step starts from the stored position, so calls build on one
 * another.
 */
#include "retouch/scroll_control.h"

#include <algorithm>

namespace {
// Clamps before narrowing: 40000 becomes 32767, where a bare cast would give -25536.
std::int16_t to16(int v) { return std::int16_t(std::clamp(v, -32768, 32767)); }
}  // namespace

void ScrollControl::SliderInit(int minimum, int maximum, int position, int pageStep) {
    minimum_ = to16(minimum), maximum_ = to16(maximum);
    position_ = to16(position), pageStep_ = to16(pageStep);
}

void ScrollControl::SliderSetRange(int minimum, int maximum) {
    minimum_ = to16(minimum), maximum_ = to16(maximum);
    // The minimum is applied last: a range of 10 to 5 puts the position at 10.
    position_ = std::max(minimum_, std::min(position_, maximum_));
}

void ScrollControl::SliderSetPos(int position) { position_ = to16(position); }

bool ScrollControl::SliderOnScroll(ScrollCode code, int thumb) {
    // An int, so stepping past 32767 cannot wrap before the limiting below.
    int p = position_;
    switch (code) {
    case ScrollCode::LineLeft: p -= 1; break;
    case ScrollCode::LineRight: p += 1; break;
    case ScrollCode::PageLeft: p -= pageStep_; break;
    case ScrollCode::PageRight: p += pageStep_; break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack: p = thumb; break;
    case ScrollCode::Top: p = minimum_; break;
    case ScrollCode::Bottom: p = maximum_; break;
    default: return true;
    }
    // Limited with the maximum last, so a range given upside down still ends inside 16 bits.
    position_ = to16(std::min(std::max(p, int(minimum_)), int(maximum_)));
    return false;
}
