#pragma once
// The code points of the nclx colour box a HEIF or AVIF file may carry instead of (or beside)
// an ICC profile, which goes with the image's metadata. The reader keeps it on the read for the
// colour step, which converts by a profile made from it; the pixels are given as coded.

#include <cstdint>
#include <vector>

struct ColorBox {
    bool hasNclx = false;
    int primaries = 2, transfer = 2, matrix = 2;  // H.273 code points; 2: unspecified
    bool fullRange = false;
};

// What the colour step makes of a box: the profile of its primaries and transfer, empty when
// they are sRGB's or not known here. A PQ or HLG transfer (high dynamic range) is not mapped
// to the screen's: such pixels are shown as stored, and the user is told.
struct ColorBoxProfile {
    std::vector<std::uint8_t> profile;
    bool highDynamicRange = false;
};
ColorBoxProfile profileForColorBox(const ColorBox& box);
