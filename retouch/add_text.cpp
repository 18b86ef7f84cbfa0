#include "retouch/add_text.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/image_lock.h"
#include "retouch/text_overlay.h"
#include "services/messages.h"

Rect addTextRectangle(const Rect* frame, int w, int h) {
    Rect r = frame ? *frame : Rect{0, 0, 200, 200};
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w - 1), r.bottom = std::min(r.bottom, h - 1);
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

bool TextPreview::begin(DIBImage& image) {
    saved_ = image.Duplicate();
    if (!saved_) {
        reportNoMemory();
        return false;
    }
    image_ = &image;
    return true;
}

void TextPreview::restore() {
    ImageLock lock(*image_);
    if (lock && image_->BlockPtr())
        std::memcpy(image_->BlockPtr(), saved_.data(), saved_.size());
    drawn_ = false;
}

bool TextPreview::draw(const TextRasterizer* rasterizer, const TextAttributes& attributes, const Rect& rect,
                       ColorMapper& mapper, const PasteOptions& options) {
    if (!image_ || attributes.text.empty())
        return false;
    restore();
    Rect r = rect;
    if (!image_->ClipToBounds(r))
        return false;
    DIBImage area(image_->FillColor());
    if (!area.CopyRegionFrom(*image_, r)) {
        reportNoMemory();
        return false;
    }
    if (!DrawTextIntoImage(rasterizer, area, attributes))
        return false;
    Rect whole;
    area.GetBounds(whole);
    drawn_ = image_->Paste(r.left, r.top, area, whole, mapper, options);
    return drawn_;
}

void TextPreview::finish(bool keep) {
    if (!image_)
        return;
    if (keep && drawn_)
        image_->SetUndoImage(std::move(saved_));
    else
        restore();
    image_ = nullptr;
    saved_ = Block();
}
