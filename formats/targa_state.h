#pragma once
// The Targa reader's decoder selection and pixel-reader state, one for the whole run:
// identification selects the decoder as it checks the header, the reader uses it.
// One Targa read or write runs at a time.

#include <cstdint>

class TargaState {
public:
    // How one file pixel becomes image bytes.
    enum class RowDecoder : std::uint8_t {
        None,
        Index,      // one byte: a colour-map index (or a grey level kept as an index)
        GreyToRgb,  // one grey byte spread to blue = green = red
        Rgb16,      // 16-bit little-endian, 5 bits each of blue, green, red
        Rgb24,      // blue, green, red (and an ignored fourth byte at 32 bits)
    };

    int bytesPerPixel = 0;
    bool runLength = false;
    int literalLeft = 0;   // pixels still to read in the current literal packet
    int repeatsLeft = 0;   // repetitions still to give of the current pixel
    RowDecoder decoder = RowDecoder::None;
    bool hasColorMap = false;  // pixels are indexes into the file's colour map
    std::uint8_t pixel[4] = {};
    std::uint64_t firstPixelOffset = 0;
    int rowStep = 1;  // +1 when the file's first row is the top row, else -1
};
