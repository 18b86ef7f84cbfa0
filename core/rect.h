#pragma once
// An inclusive rectangle in image coordinates: (0, 0, width - 1, height - 1) covers an image.

#include <algorithm>

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool isEmpty() const { return right < left || bottom < top; }
    bool operator==(const Rect&) const = default;
};

// Intersects r with bounds in place; true when something is left.
inline bool intersectRect(Rect& r, const Rect& bounds) {
    r.left = std::max(r.left, bounds.left);
    r.top = std::max(r.top, bounds.top);
    r.right = std::min(r.right, bounds.right);
    r.bottom = std::min(r.bottom, bounds.bottom);
    return !r.isEmpty();
}
