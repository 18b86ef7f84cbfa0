/*
 * Supplies the arithmetic behind size entry: a preset list, a side derived from the present
 * proportions, and a side read from text. The functions share no state.
 */
#include "retouch/size_rule.h"

#include <cctype>
#include <cstdint>

std::array<SizeWH, 6> sizePresets(SizeWH desktop, SizeWH maxClient) {
    return {{{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, desktop, maxClient}};
}

SizeWH aspectSize(SizeWH present, SizeWH requested, bool keepAspect, Modified modified) {
    SizeWH s = requested;
    if (!keepAspect || present.width <= 0 || present.height <= 0)
        return s;
    const double w0 = present.width, h0 = present.height;
    // Adding 0.5 rounds to nearest: from 640 x 480, a width of 320 gives 240.5, cut to 240.
    const int fromWidth = int(h0 * s.width / w0 + 0.5);
    const int fromHeight = int(w0 * s.height / h0 + 0.5);
    switch (modified) {
    case Modified::Width: s.height = fromWidth; break;
    case Modified::Height: s.width = fromHeight; break;
    default:
        // Fits the box: 640 x 480 into 800 x 800 has fromHeight 1067, too wide, so the width stays
        // and the height becomes 600.
        if (fromHeight > s.width)
            s.height = fromWidth;
        else if (fromWidth > s.height)
            s.width = fromHeight;
        else
            s = {fromHeight, fromWidth};
        break;
    }
    return s;
}

int positiveSide(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size())
        return 0;
    std::uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + unsigned(text[i] - '0');
        // Leaving at once keeps a long run of digits from overflowing value.
        if (value > 32767)
            return 0;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Leftover characters give 0, so "12a" and "-5" are refused.
    return i == text.size() ? int(value) : 0;
}
