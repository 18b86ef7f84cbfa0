#pragma once
// The rectangle a screen capture takes: normalised and clamped to the screen.

struct CaptureRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// From two corners (either order) on a screen of screenWidth x screenHeight; false when the
// clamped rectangle has no width or no height ("Can't capture an area with NULL dimension.").
bool captureRectOf(int x1, int y1, int x2, int y2, int screenWidth, int screenHeight, CaptureRect& out);
