/*
 * Builds the text for the message box and the window title. The functions keep no state:
 * longestRun works out a limit in characters from pixel widths, and breakLongWords takes such a
 * limit.
 */
#include "shell/message_text.h"

#include <cstdio>

#include "core/dibimage.h"
#include "services/messages.h"

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
constexpr int kMaxInsertedBreaks = 29;
}  // namespace

std::string breakLongWords(const std::string& text, int maxRun) {
    if (maxRun < 1)
        maxRun = 1;
    std::string out;
    // Room for the largest possible number of breaks, so the string need not grow in the loop.
    out.reserve(text.size() + kMaxInsertedBreaks);
    int run = 1, inserted = 0;
    for (char c : text) {
        if (isSpace(c)) {
            run = 1;
        } else if (++run > maxRun && inserted < kMaxInsertedBreaks) {
            out += '\n';
            ++inserted;
            run = 1;
        }
        out += c;
    }
    return out;
}

int longestRun(int textWidth, int averageCharWidth) {
    // Avoids a division by zero.
    if (averageCharWidth <= 0)
        return textWidth > 0 ? textWidth : 1;
    // Rounds to the nearest whole character: 100 / 8 is 12.5 and gives 13.
    return (textWidth + averageCharWidth / 2) / averageCharWidth;
}

std::string mainWindowTitle(const DIBImage& image, const std::string& fileName) {
    if (image.IsEmpty())
        return kProgramTitle;
    // snprintf cuts a longer title to 511 characters, so a very long file name loses the size
    // first.
    char title[512];
    if (image.IsTrueColor())
        std::snprintf(title, sizeof title, "%s (%dx%dx16.7 million) - %s", fileName.c_str(), image.Width(),
                      image.Height(), kProgramTitle);
    else
        std::snprintf(title, sizeof title, "%s (%dx%dx%d) - %s", fileName.c_str(), image.Width(), image.Height(),
                      image.NumColors(), kProgramTitle);
    return title;
}

std::string areaStatusTitle(int left, int top, int right, int bottom) {
    char title[64];
    // Edges are inclusive: 10 to 109 is 100 wide.
    std::snprintf(title, sizeof title, "%d, %d: %dx%d", left, top, right - left + 1, bottom - top + 1);
    return title;
}
