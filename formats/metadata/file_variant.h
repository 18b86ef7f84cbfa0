#pragma once
// How a file of a known format is coded, told from its header: the variant of the format
// ("progressive", "lossless", "interlaced"...) and the bits each pixel takes in the file.

#include <string>

struct FileVariant {
    std::string variant;  // "" when the format has only one
    int bitsPerPixel = 0; // 0 when the header did not tell
};

FileVariant fileVariantOf(int format, int flavor, const std::string& path);
