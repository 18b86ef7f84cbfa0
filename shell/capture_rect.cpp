/*
 * Sorts the corners per axis, then clamps them to the screen: (50, 40) and (-10, 90) give left 0,
 * width 50.
 */
#include "shell/capture_rect.h"

#include <algorithm>

bool captureRectOf(int x1, int y1, int x2, int y2, int screenWidth, int screenHeight, CaptureRect& out) {
    const int left = std::clamp(std::min(x1, x2), 0, screenWidth), right = std::clamp(std::max(x1, x2), 0, screenWidth);
    const int top = std::clamp(std::min(y1, y2), 0, screenHeight), bottom = std::clamp(std::max(y1, y2), 0, screenHeight);
    // Written even when the result is false.
    out = {left, top, right - left, bottom - top};
    return out.width > 0 && out.height > 0;
}
