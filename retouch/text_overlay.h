#pragma once
// Text laid into an image: the font made from a text record, and the drawing of the
// record's text as a mask, in any direction, into a true-colour or palette image.

#include <memory>

#include "core/dibimage.h"
#include "platform/text_rasterizer.h"
#include "services/text_attributes.h"

enum TextDirection : int { kHorizontal = 0, kVerticalUp = 1, kVerticalDown = 2 };

// The logical font of a record at the given vertical resolution.
FontSpec textFontSpec(const TextAttributes& attributes, int dotsPerInchY);

// The record's font at the main window's resolution; null without a rasterizer or when the
// font cannot be made.
std::unique_ptr<RasterFont> CreateTextFont(const TextRasterizer* rasterizer, const TextAttributes& attributes);

// Draws the record's text into the rectangle of the image (inclusive), or into the whole
// image without one. False, with nothing drawn, when a working resource cannot be had.
bool DrawTextIntoImage(const TextRasterizer* rasterizer, DIBImage& image, const TextAttributes& attributes,
                       const Rect* rect = nullptr);
