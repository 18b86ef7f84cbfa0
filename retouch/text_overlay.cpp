/*
 * Draws a text record into an image by way of a mask with one byte per pixel. The font renders the
 * mask without being told the direction; for vertical text the mask's sides are swapped, and each
 * image pixel then looks up its own mask byte. The image lock, the mask and the font must all be
 * had before the first pixel is written, so a failure leaves the image as it was.
 */
#include "retouch/text_overlay.h"

#include <algorithm>
#include <cstdlib>

#include "core/image_lock.h"

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The product is taken in 64 bits, since that of two ints can overflow 32; half the divisor is
    // added for the rounding.
    const std::int64_t p = std::int64_t(a) * b;
    const std::int64_t q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    return int(((p < 0) != (c < 0)) ? -q : q);
}

// 0 and unknown values both centre the text.
TextAlign alignOf(int alignment) {
    switch (alignment) {
    case 1: return TextAlign::Left;
    case 2: return TextAlign::Right;
    default: return TextAlign::Centre;
    }
}

// Where the mask pixel of area pixel (x, y) lies, for a mask of W x H.
struct MaskLookup {
    int direction, W, H;
    // An area 10 wide and 40 high drawn upward has a 40 x 10 mask: its bottom-left pixel (0, 39)
    // reads index 0 * 40 + (40 - 1 - 39) = 0, the start of the first mask row.
    std::size_t at(int x, int y) const {
        switch (direction) {
        case kVerticalUp: return std::size_t(x) * W + (W - 1 - y);      // mask (W - 1 - y, x)
        case kVerticalDown: return std::size_t(H - 1 - x) * W + y;      // mask (y, H - 1 - x)
        default: return std::size_t(y) * W + x;                         // mask (x, y)
        }
    }
};

}  // namespace

FontSpec textFontSpec(const TextAttributes& a, int dotsPerInchY) {
    FontSpec spec;
    // 12 points at 96 dots per inch give -16.
    spec.height = -mulDiv(a.points, dotsPerInchY, 72);
    spec.weight = a.bold ? 700 : 400;
    spec.italic = a.italic != 0;
    spec.underline = a.underline != 0;
    spec.strikeout = a.strike != 0;
    spec.faceName = a.font;
    return spec;
}

std::unique_ptr<RasterFont> CreateTextFont(const TextRasterizer* rasterizer, const TextAttributes& attributes) {
    if (!rasterizer)
        return nullptr;
    return rasterizer->createFont(textFontSpec(attributes, rasterizer->dotsPerInchY()));
}

bool DrawTextIntoImage(const TextRasterizer* rasterizer, DIBImage& image, const TextAttributes& attributes,
                       const Rect* rect) {
    ImageLock lock(image);
    if (!lock)
        return false;
    Rect area;
    image.GetBounds(area);
    if (rect)
        area = *rect;
    const bool vertical = attributes.direction == kVerticalUp || attributes.direction == kVerticalDown;
    bool drawn = false;
    // A rectangle reaching outside the image would draw outside it: nothing is drawn then.
    Rect clipped = area;
    // ClipToBounds may shrink its argument, so equality shows that nothing was cut off.
    if (image.ClipToBounds(clipped) && clipped == area) {
        const int w = area.width(), h = area.height();
        // An unknown direction counts as horizontal.
        const MaskLookup lookup{vertical ? attributes.direction : kHorizontal, vertical ? h : w, vertical ? w : h};
        Block mask = Block::Allocate(std::uint64_t(w) * std::uint64_t(h));
        std::unique_ptr<RasterFont> font = mask ? CreateTextFont(rasterizer, attributes) : nullptr;
        if (font && font->renderMask(attributes.text, alignOf(attributes.alignment), lookup.W, lookup.H, mask.data())) {
            const std::uint8_t* ink = mask.data();
            if (image.IsTrueColor()) {
                const std::uint32_t fg = attributes.foreground, bg = attributes.background;
                // Pixels are stored blue, green, red while the record has red in its low byte:
                // 0x0000FF becomes the bytes 0, 0, 255.
                const std::uint8_t fore[3] = {std::uint8_t(fg >> 16), std::uint8_t(fg >> 8), std::uint8_t(fg)};
                const std::uint8_t back[3] = {std::uint8_t(bg >> 16), std::uint8_t(bg >> 8), std::uint8_t(bg)};
                for (int y = 0; y < h; ++y) {
                    std::uint8_t* p = image.RowPtr(area.top + y) + 3 * std::size_t(area.left);
                    for (int x = 0; x < w; ++x, p += 3) {
                        // Without opaque, pixels the text leaves empty keep the image's own
                        // colour.
                        if (ink[lookup.at(x, y)])
                            std::memcpy(p, fore, 3);
                        else if (attributes.opaque)
                            std::memcpy(p, back, 3);
                    }
                }
            } else {
                const int n = image.NumColors();
                const int fi = attributes.foregroundIndex;
                const int bi = attributes.backgroundIndex;
                // Out-of-range entries are pulled back into the table: with 16 colours, 20 becomes
                // 0 for the foreground but 15 for the background.
                const std::uint8_t fore = std::uint8_t(fi >= 0 && fi < n ? fi : 0);
                const std::uint8_t back = std::uint8_t(bi < 0 ? 0 : bi < n ? bi : n - 1);
                for (int y = 0; y < h; ++y) {
                    std::uint8_t* p = image.RowPtr(area.top + y) + area.left;
                    for (int x = 0; x < w; ++x) {
                        if (ink[lookup.at(x, y)])
                            p[x] = fore;
                        else if (attributes.opaque)
                            p[x] = back;
                    }
                }
            }
            drawn = true;
        }
    }
    return drawn;
}
