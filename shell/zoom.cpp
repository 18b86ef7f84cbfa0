/*
 * Steps a zoom factor along one ascending table, fits a picture into a client area and writes the
 * factor into a title. Both directions search the same table, so a zoom between two steps moves to
 * the nearest one on the side asked for.
 */
#include "shell/zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {
// Halves and doubles, with the thirds between them that viewers usually offer.
constexpr double kSteps[] = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3,
                             1, 1.5, 2, 3, 4, 6, 8, 12, 16};
// Keeps a zoom that differs from a step only by rounding from being given that same step again.
constexpr double kSame = 1e-9;
}  // namespace

double zoomStepIn(double zoom) {
    for (double s : kSteps)
        if (s > zoom + kSame)
            return s;
    return kMaxZoom;
}

double zoomStepOut(double zoom) {
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
        if (*it < zoom - kSame)
            return *it;
    return kMinZoom;
}

double fitZoom(int w, int h, int cw, int ch) {
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0)
        return 1;
    return std::clamp(std::min(double(cw) / w, double(ch) / h), kMinZoom, kMaxZoom);
}

std::string titleWithZoom(const std::string& title, double zoom) {
    if (std::fabs(zoom - 1) < kSame)
        return title;
    char percent[32];
    std::snprintf(percent, sizeof percent, " at %.4g%%", zoom * 100);
    // The last dash is the one used, so a " - " inside a file name stays untouched.
    const std::size_t dash = title.rfind(" - ");
    if (dash == std::string::npos)
        return title + percent;
    return title.substr(0, dash) + percent + title.substr(dash);
}
