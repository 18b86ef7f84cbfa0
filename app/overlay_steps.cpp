/*
 * Runs one named step on an image: the arguments are parsed into whole numbers, checked against
 * the image, and only then is the image resized or pasted into. Usage errors and font problems put
 * their reason in error, while a lack of memory is told through reportNoMemory and leaves error
 * untouched.
 */
#include "app/overlay_steps.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "retouch/text_overlay.h"
#include "services/messages.h"

namespace {

enum Status { kDone = 0, kFailed = 1, kUsage = 2 };

// Whole numbers separated by `separator`, exactly `count` of them.
bool parseNumbers(const std::string& text, char separator, std::size_t count, std::vector<int>& out) {
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Refuses an empty text, a doubled separator and a trailing one: "1,2," ends in an empty
        // part.
        if (part.empty())
            return false;
        char* stop = nullptr;
        errno = 0;
        const long v = std::strtol(part.c_str(), &stop, 10);
        // strtol stops at the first character it can't use, so "12a" fails here. The range test
        // also keeps the cast to int from changing the value.
        if (*stop != '\0' || errno != 0 || v < -kMaxSide || v > kMaxSide)
            return false;
        out.push_back(int(v));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out.size() == count;
}

bool parseRect(const std::string& args, Rect& rect) {
    std::vector<int> v;
    if (!parseNumbers(args, ',', 4, v))
        return false;
    rect = {v[0], v[1], v[2], v[3]};
    return !rect.isEmpty();
}

int redimension(const std::string& args, DIBImage& image, std::string& error) {
    std::vector<int> v;
    // parseNumbers lets zero and negative numbers through, so the lower limit is tested here.
    if (!parseNumbers(args, 'x', 2, v) || v[0] < 1 || v[1] < 1) {
        error = "redimension needs WxH, each 1 to 32767: " + args;
        return kUsage;
    }
    if (!image.Redimension(v[0], v[1])) {
        reportNoMemory();
        return kFailed;
    }
    return kDone;
}

int crop(const std::string& args, DIBImage& image, std::string& error) {
    Rect rect, inside;
    if (!parseRect(args, rect)) {
        error = "crop needs L,T,R,B with L <= R and T <= B: " + args;
        return kUsage;
    }
    inside = rect;
    // Clipping a copy and comparing shows whether any part lay outside. As the edges are
    // inclusive, 0,0,100,50 on an image 100 wide is refused, since its last column is 99.
    if (!image.ClipToBounds(inside) || !(inside == rect)) {
        error = "crop rectangle is not inside the image: " + args;
        return kUsage;
    }
    if (!image.RedimensionToRect(rect)) {
        reportNoMemory();
        return kFailed;
    }
    return kDone;
}

// As Add Text does it: the region goes into an area image, the text is drawn over the whole
// area, and applying the area pastes it back where it came from.
int text(ProgramState& program, const TextRasterizer* rasterizer, const std::string& args, DIBImage& image,
         std::string& error) {
    Rect rect;
    if (!parseRect(args, rect)) {
        error = "text needs L,T,R,B with L <= R and T <= B: " + args;
        return kUsage;
    }
    // Unlike crop, a rectangle partly outside is accepted: rect shrinks to the part inside, and
    // both the copy and the paste use that.
    if (!image.ClipToBounds(rect)) {
        error = "text rectangle is outside the image: " + args;
        return kUsage;
    }
    const TextAttributes& attributes = program.settings.textAttributes(TextRecord::Normal);
    // Tested before the rasterizer, so a run without fonts still succeeds when there is nothing to
    // draw.
    if (attributes.text.empty())
        return kDone;
    if (!rasterizer) {
        error = "text cannot be drawn: no fonts are available";
        return kFailed;
    }
    DIBImage area(image.FillColor());
    if (!area.CopyRegionFrom(image, rect)) {
        reportNoMemory();
        return kFailed;
    }
    if (!DrawTextIntoImage(rasterizer, area, attributes)) {
        error = "text cannot be drawn in font \"" + attributes.font + "\"";
        return kFailed;
    }
    Rect whole;
    area.GetBounds(whole);
    // The text was drawn into the separate area, so a failure before this point leaves no
    // half-drawn text in the image.
    if (!image.Paste(rect.left, rect.top, area, whole, program.colorMapper, program.settings.pasteOptions())) {
        reportNoMemory();
        return kFailed;
    }
    return kDone;
}

}  // namespace

int applyOverlayStep(ProgramState& program, const TextRasterizer* rasterizer, const std::string& name,
                     const std::string& args, DIBImage& image, std::string& error) {
    if (name == "redimension")
        return redimension(args, image, error);
    if (name == "crop")
        return crop(args, image, error);
    if (name == "text")
        return text(program, rasterizer, args, image, error);
    // Lies outside the Status values, so the caller can tell an unknown name from a step that
    // failed.
    return -1;
}
