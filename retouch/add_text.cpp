#include "retouch/add_text.h"

#include <algorithm>
#include <strings.h>

#include "retouch/text_overlay.h"
#include "services/messages.h"

Rect addTextRectangle(const Rect* frame, int w, int h) {
    Rect r = frame ? *frame : Rect{0, 0, 200, 200};
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w - 1), r.bottom = std::min(r.bottom, h - 1);
    // A detached area dragged wholly off the picture leaves nothing inside it.
    if (frame && (r.right < r.left || r.bottom < r.top))
        return addTextRectangle(nullptr, w, h);
    return r;
}

TextRectRanges textRectRanges(const Rect& r, int w, int h) {
    return {w - r.width(), h - r.height(), w - r.left, h - r.top};
}

int fontEntryFor(const std::vector<std::string>& families, const std::string& font) {
    for (std::size_t i = 0; i < families.size(); ++i)
        if (strncasecmp(families[i].c_str(), font.c_str(), font.size()) == 0)
            return int(i);
    return 0;
}

int pointEntryFor(int points) {
    return points >= kFirstPoints && points <= kLastPoints ? points - kFirstPoints : 10 - kFirstPoints;
}

bool TextArea::take(const Rect& rect) {
    DIBImage copy(main_.FillColor());
    if (!copy.CopyRegionFrom(main_, rect))
        return false;
    area_.SetHandle(copy.TakeHandle());
    rect_ = rect;
    return true;
}

bool TextArea::draw(const TextRasterizer* rasterizer, const TextAttributes& attributes) {
    if (attributes.text.empty())
        return false;
    // A fresh copy rather than a paste: the paste's colour rules must not leave an earlier
    // preview's letters behind.
    if (!take(rect_)) {
        reportNoMemory();
        return false;
    }
    return DrawTextIntoImage(rasterizer, area_, attributes);
}
