#pragma once
// Add Text: the rectangle the text goes into, the ranges of its four sliders, the font and
// point entries the dialog starts on, and the floating area the "Normal" record is drawn into.

#include <string>
#include <vector>

#include "core/dibimage.h"
#include "core/rect.h"
#include "platform/text_rasterizer.h"
#include "services/text_attributes.h"


// The selection's frame when there is one and it reaches into the image, else (0, 0, 200,
// 200); clipped to the image.
Rect addTextRectangle(const Rect* frame, int imageWidth, int imageHeight);

struct TextRectRanges {
    int leftMax, topMax, widthMax, heightMax;  // the minima are 0, 0, 1, 1
};
// left 0...W - width, top 0...H - height, width 1...W - left, height 1...H - top.
TextRectRanges textRectRanges(const Rect& r, int imageWidth, int imageHeight);

// The face that a prefix search for the name finds without regard to case; 0 when none.
int fontEntryFor(const std::vector<std::string>& families, const std::string& font);
inline constexpr int kFirstPoints = 4, kLastPoints = 127;
// The entry of the point list ("4" to "127") for a size; the entry "10" when it has none.
int pointEntryFor(int points);

// The floating area the text is drawn into: the area image holds the main image's pixels
// under the text rectangle, and every preview starts again from them.
class TextArea {
public:
    TextArea(const DIBImage& mainImage, DIBImage& areaImage) : main_(mainImage), area_(areaImage) {}
    // Fills the area image from the rectangle of the main image (already inside it); false
    // when out of memory, with the area image as it was.
    bool take(const Rect& rect);
    const Rect& rect() const { return rect_; }
    // The clean picture under the rectangle with the record's text drawn over it; false when
    // nothing was drawn (no text, no fonts, or out of memory).
    bool draw(const TextRasterizer* rasterizer, const TextAttributes& attributes);

private:
    const DIBImage& main_;
    DIBImage& area_;
    Rect rect_;
};
