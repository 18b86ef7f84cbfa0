#pragma once
// The window's zoom: the steps from 1/16 to 16 times, the factor that fits a picture into the
// client area, and how the zoom appears in the title.

#include <string>

inline constexpr double kMinZoom = 1.0 / 16, kMaxZoom = 16;

// The next step up or down from zoom (which may lie between steps after a fit), within the range.
double zoomStepIn(double zoom);
double zoomStepOut(double zoom);
// The largest factor that shows the whole w x h picture in a client area of cw x ch, within the range.
double fitZoom(int w, int h, int cw, int ch);
// The title with " at NN%" before its program name, unless the zoom is 1.
std::string titleWithZoom(const std::string& title, double zoom);
