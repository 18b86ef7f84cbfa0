#pragma once
// The text service on Qt: the font database, QFont and QPainter::drawText into a mask image.

#include "platform/text_rasterizer.h"

class QtTextRasterizer : public TextRasterizer {
public:
    std::vector<std::string> fontFamilies() const override;
    int dotsPerInchY() const override;
    std::unique_ptr<RasterFont> createFont(const FontSpec& spec) const override;
};

// For runs without a window: makes sure a GUI application object exists (on the offscreen
// platform unless another was chosen) and returns a rasterizer that lives until exit.
// Null when no GUI application can be had.
TextRasterizer* headlessTextRasterizer();
