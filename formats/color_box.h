#pragma once
// The code points of the nclx colour box a HEIF or AVIF file may carry instead of (or beside)
// an ICC profile, which goes with the image's metadata. The reader keeps it on the read for a
// colour step; the pixels are given as the file codes them.


struct ColorBox {
    bool hasNclx = false;
    int primaries = 2, transfer = 2, matrix = 2;  // H.273 code points; 2: unspecified
    bool fullRange = false;
};
