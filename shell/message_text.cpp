/*
 * Wraps message text to a width that the caller measures, and formats window titles. White space
 * passes through unchanged, and only runs without it are broken, by asking the fits callback about
 * ever longer pieces. unbreakablePieces cuts at the same spaces and slashes without measuring, and
 * its views point into the caller's string, which must outlive them. The title functions share no
 * state with this.
 */
#include "shell/message_text.h"

#include <cstdio>

#include "core/dibimage.h"
#include "services/messages.h"

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

namespace {
bool isBreakAfter(char c) { return c == '/' || c == '\\'; }
// The start of the character after the one at i.
std::size_t nextChar(const std::string& text, std::size_t i) {
    ++i;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are stepped over.
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}
}  // namespace

std::string breakLongRuns(const std::string& text, const std::function<bool(std::string_view)>& fits) {
    const std::string_view all(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSpace(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isSpace(text[end]))
            ++end;
        std::size_t start = i;
        while (start < end && !fits(all.substr(start, end - start))) {
            // The longest piece that fits, one character at the least.
            std::size_t widest = nextChar(text, start);
            while (widest < end) {
                const std::size_t further = nextChar(text, widest);
                if (!fits(all.substr(start, further - start)))
                    break;
                widest = further;
            }
            std::size_t at = widest;
            // Searches back from the widest piece for a slash. With room for five characters,
            // "ab/cdef" has widest 5 and at 3, giving "ab/" and "cdef". A slash that opens the
            // piece is not used, as it would stand alone on a line.
            for (std::size_t q = widest; q > start + 1; --q)
                if (isBreakAfter(text[q - 1])) {
                    at = q;
                    break;
                }
            out.append(text, start, at - start);
            out += '\n';
            start = at;
        }
        out.append(text, start, end - start);
        i = end;
    }
    return out;
}

std::vector<std::string_view> unbreakablePieces(const std::string& text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The extra step at text.size() acts as a space and closes the last piece.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || isSpace(text[i]);
        if (space || isBreakAfter(text[i])) {
            const std::size_t end = space ? i : i + 1;
            // Adjacent spaces leave nothing between them, so no empty piece is added.
            if (end > start)
                pieces.emplace_back(text.data() + start, end - start);
            start = i + 1;
        }
    }
    return pieces;
}

std::string mainWindowTitle(const DIBImage& image, const std::string& fileName) {
    if (image.IsEmpty())
        return kProgramTitle;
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
    // Both edges belong to the area: left 10 and right 19 give a width of 10.
    std::snprintf(title, sizeof title, "%d, %d: %dx%d", left, top, right - left + 1, bottom - top + 1);
    return title;
}
