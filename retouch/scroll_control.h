#pragma once
// A horizontal scroll bar used as a numeric slider, with an optional label showing its value.
// The logic lives here; platform/qt/dialogs/scroll_slider.h binds it to a scroll bar and a label.

#include <cstdint>
#include <string>

// The notifications a horizontal scroll bar sends.
enum class ScrollCode {
    LineLeft, LineRight, PageLeft, PageRight, ThumbPosition, ThumbTrack, Top, Bottom,
    EndScroll,  // the end of a drag or of a held key: the position stays
};

class ScrollControl {
public:
    // Range, position and page step; the label (when there is one) shows the position.
    void SliderInit(int minimum, int maximum, int position, int pageStep);
    // A new range; the position is limited into it.
    void SliderSetRange(int minimum, int maximum);
    // Moves the thumb there without limiting it.
    void SliderSetPos(int position);
    // One notification, the thumb's value for the two thumb codes. True only for codes that
    // move nothing (the end of a drag): dialogs preview then.
    bool SliderOnScroll(ScrollCode code, int thumb = 0);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    int pageStep() const { return pageStep_; }
    // What the value label shows: the position as a signed decimal.
    std::string labelText() const { return std::to_string(position_); }

private:
    std::int16_t minimum_ = 0, maximum_ = 0, position_ = 0, pageStep_ = 1;
};
