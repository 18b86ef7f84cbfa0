#pragma once
// The colour description a file carries beside its pixels: an ICC profile's bytes, or the
// code points of an nclx colour box (HEIF, AVIF). The TIFF, HEIF and JPEG XL readers keep it
// on the read for a colour step; the pixels are given as the file codes them.

#include <cstdint>
#include <vector>

struct ColorBox {
    std::vector<std::uint8_t> icc;  // empty: the file has no ICC profile
    bool hasNclx = false;
    int primaries = 2, transfer = 2, matrix = 2;  // H.273 code points; 2: unspecified
    bool fullRange = false;
};
