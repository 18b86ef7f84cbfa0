#pragma once
// Colour-table entries and the display palette made from them.

#include <cstdint>
#include <vector>

// One colour-table entry as stored in a bitmap: blue, green, red, reserved.
struct RGBQuad {
    std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
    bool operator==(const RGBQuad&) const = default;
};
static_assert(sizeof(RGBQuad) == 4);

// A colour as one value: blue in the low byte, then green, then red, then zero.
inline std::uint32_t packBgr(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    return std::uint32_t(b) | (std::uint32_t(g) << 8) | (std::uint32_t(r) << 16);
}
inline std::uint8_t bgrBlue(std::uint32_t c) { return c & 0xFF; }
inline std::uint8_t bgrGreen(std::uint32_t c) { return (c >> 8) & 0xFF; }
inline std::uint8_t bgrRed(std::uint32_t c) { return (c >> 16) & 0xFF; }

// A logical palette: the colours of a palette image, in table order.
using Palette = std::vector<RGBQuad>;

// The entry with the smallest squared RGB distance to the colour; the lowest index wins ties.
// 0 for an empty palette.
int nearestPaletteIndex(const RGBQuad* entries, int count, std::uint8_t red, std::uint8_t green,
                        std::uint8_t blue);
inline int nearestPaletteIndex(const Palette& p, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return nearestPaletteIndex(p.data(), static_cast<int>(p.size()), red, green, blue);
}

// For each of the first count colours, the nearest entry of the palette; entries past count get 0.
void nearestIndexTable(const RGBQuad* colors, int count, const Palette& to, std::uint8_t table[256]);
