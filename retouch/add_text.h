#pragma once
// Add Text: the rectangle the text goes into, the ranges of its four sliders, the font and
// point entries the dialog starts on, and the preview that draws the "Normal" record into the
// image from a copy kept while the dialog is open.

#include <string>
#include <vector>

#include "core/dibimage.h"
#include "core/color_mapper.h"
#include "core/rect.h"
#include "services/paste_options.h"
#include "platform/text_rasterizer.h"
#include "services/text_attributes.h"


// The selection's frame when there is one, else (0, 0, 200, 200); clipped to the image.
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

// The image as it was when Add Text opened: every preview starts from it.
class TextPreview {
public:
    // "Not enough memory !" and false when the copy cannot be had.
    bool begin(DIBImage& image);
    // Puts the copy back and draws the record's text into the rectangle, as a floating area
    // laid onto the picture would be.
    bool draw(const TextRasterizer* rasterizer, const TextAttributes& attributes, const Rect& rect,
              ColorMapper& mapper, const PasteOptions& options);
    // Keep the last preview with the copy as undo, or put the copy back.
    void finish(bool keep);
    bool drawn() const { return drawn_; }

private:
    void restore();
    DIBImage* image_ = nullptr;
    Block saved_;
    bool drawn_ = false;
};
