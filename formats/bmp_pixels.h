#pragma once
// The bitmap pixel layouts beyond plain rows: 16- and 32-bit pixels described by bit masks,
// and the run-length encodings of 4- and 8-bit files.

#include <cstdint>

class ByteSource;

// Where each colour lies in a 16- or 32-bit pixel. Alpha is not kept: the image has none.
struct BitFields {
    std::uint32_t red = 0, green = 0, blue = 0;

    // The masks a file without bit fields implies: 5-5-5 for 16 bits, 8-8-8 for 32.
    static BitFields standard(int bits);
    // Masks of zero or that overlap cannot describe a colour.
    bool usable() const;
    // One file row of width pixels to blue, green, red bytes.
    void unpackRow(const std::uint8_t* in, int bits, int width, std::uint8_t* out) const;
};

// What the reduced reading needs to know of rows that are not 24-bit.
struct WideRows {
    int bits;
    const BitFields* fields;
};

// Decodes 4- or 8-bit run-length data into height rows of one index byte per pixel, file row
// order (bottom first), rowBytes apart. Runs are clipped to the row and rows past the image end
// the picture, so nothing is written outside it; pixels the data skips stay as they were.
// False when the data ends before the picture does.
bool decodeBmpRle(ByteSource& in, int bits, int width, int height, std::uint8_t* rows, std::uint64_t rowBytes,
                    bool topDown);
