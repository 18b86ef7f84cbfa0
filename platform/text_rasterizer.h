#pragma once
// The platform's text service: font families, fonts made from a logical description,
// text measurement and word-wrapped text masks. The engine draws text only through it;
// the program state holds the one of the run, and without one no text can be drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A logical font as the program describes it (the fields of a LOGFONT that it sets).
struct FontSpec {
    int height = 0;             // negative: character height in pixels; positive: cell height
    int weight = 400;           // 400 normal, 700 bold
    bool italic = false, underline = false, strikeout = false;
    int charSet = 1;            // default character set
    int outPrecision = 0;
    int quality = 1;            // draft: no smoothing, so a mask pixel is ink or not
    int pitchAndFamily = 2;     // variable pitch
    std::string faceName;       // "system" is the platform's default font
    bool operator==(const FontSpec&) const = default;
};

enum class TextAlign { Centre = 0, Left = 1, Right = 2 };

struct TextExtent {
    int width = 0, height = 0;
};

// A font made by the rasterizer; deleting it releases it.
class RasterFont {
public:
    virtual ~RasterFont() = default;
    // Size of the text on one line (no wrapping): its advance width and the font's line height.
    virtual TextExtent measure(const std::string& text) const = 0;
    // Draws the text white on black into a width x height mask, one byte per pixel, rows top
    // down, `width` bytes apart: lines break at word boundaries inside the mask and at the
    // text's own line breaks, and the text starts at the top. Nonzero bytes are ink.
    // False when the drawing surface cannot be had (the mask is then all zero).
    virtual bool renderMask(const std::string& text, TextAlign align, int width, int height,
                            std::uint8_t* mask) const = 0;
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // Every face name the platform offers, sorted without regard to case.
    virtual std::vector<std::string> fontFamilies() const = 0;
    // Vertical resolution of the main window's screen, in dots per inch.
    virtual int dotsPerInchY() const = 0;
    // Null when the font cannot be made.
    virtual std::unique_ptr<RasterFont> createFont(const FontSpec& spec) const = 0;
};
