/*
 * Turns bitmap rows that are not plain into bytes the image can hold. Masked 16- and 32-bit pixels
 * pass through one Channel per colour, set up once per row. Run-length data drives a loop in which
 * x and y name the next pixel: the loop test keeps y inside the picture, and a shared helper drops
 * pixels beyond the right edge.
 */
#include "formats/bmp_pixels.h"

#include <bit>

#include "formats/byte_source.h"

namespace {

// A masked channel scaled to 0..255 the way common readers do: v * 255 / max, rounded down.
struct Channel {
    // The shift counts the zero bits below the mask, so 0x7C00 gives shift 10 and max 31. A zero
    // mask gives max 0, which must be caught before the division.
    explicit Channel(std::uint32_t mask)
        : shift(mask ? std::countr_zero(mask) : 0), max(mask ? mask >> shift : 0), mask(mask) {}
    std::uint8_t operator()(std::uint32_t pixel) const {
        if (!max)
            return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        // With max 31, a value of 16 becomes 16 * 255 / 31 = 131. A wide mask could overflow this
        // product in 32 bits, hence the 64-bit v.
        return std::uint8_t(max == 255 ? v : v * 255 / max);
    }
    int shift;
    std::uint32_t max, mask;
};

}  // namespace

BitFields BitFields::standard(int bits) {
    if (bits == 16)
        return {0x7C00, 0x03E0, 0x001F};
    return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

bool BitFields::usable() const {
    return red && green && blue && !(red & green) && !(red & blue) && !(green & blue);
}

void BitFields::unpackRow(const std::uint8_t* in, int bits, int width, std::uint8_t* out) const {
    const Channel r(red), g(green), b(blue);
    for (int x = 0; x < width; ++x) {
        std::uint32_t p;
        if (bits == 16) {
            p = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8);
            in += 2;
        } else {
            p = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16) |
                (std::uint32_t(in[3]) << 24);
            in += 4;
        }
        out[0] = b(p);
        out[1] = g(p);
        out[2] = r(p);
        out += 3;
    }
}

bool decodeBmpRle(ByteSource& in, int bits, int width, int height, std::uint8_t* rows, std::uint64_t rowBytes,
                    bool topDown) {
    int x = 0, y = 0;
    auto put = [&](std::uint8_t index) {
        if (x >= width)
            return;
        rows[std::uint64_t(topDown ? height - 1 - y : y) * rowBytes + std::uint64_t(x)] = index;
        ++x;
    };
    while (y < height) {
        const int count = in.readByte();
        const int value = in.readByte();
        if (value < 0)
            return false;
        if (count > 0) {
            // In 4-bit data the two nibbles alternate, high one first: value 0x5A with count 3
            // gives 5, 10, 5.
            for (int i = 0; i < count && x < width; ++i)
                put(bits == 8 ? std::uint8_t(value) : std::uint8_t((i & 1) ? value & 0x0F : value >> 4));
            continue;
        }
        switch (value) {
        case 0:  // end of row
            x = 0;
            ++y;
            break;
        case 1:  // end of picture
            return true;
        case 2: {  // move right and up
            const int dx = in.readByte();
            const int dy = in.readByte();
            if (dy < 0)
                return false;
            x += dx;
            y += dy;
            // Holding x at width keeps repeated moves from growing it. A move past the last row
            // just ends the loop, with success.
            if (x > width)
                x = width;
            break;
        }
        default: {  // literal pixels, padded to a 2-byte boundary
            const int bytes = bits == 8 ? value : (value + 1) / 2;
            int b = 0;
            for (int i = 0; i < bytes; ++i) {
                b = in.readByte();
                if (b < 0)
                    return false;
                if (bits == 8) {
                    put(std::uint8_t(b));
                } else {
                    put(std::uint8_t(b >> 4));
                    // An odd count leaves the last low nibble unused: value 3 takes 2 bytes, and
                    // at i = 1 the test 3 < 3 skips it.
                    if (2 * i + 1 < value)
                        put(std::uint8_t(b & 0x0F));
                }
            }
            if ((bytes & 1) && in.readByte() < 0)
                return false;
            break;
        }
        }
    }
    return true;
}
