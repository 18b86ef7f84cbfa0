#include "formats/png_row_filter.h"

#include <cstdlib>
#include <initializer_list>

namespace {

enum Filter : std::uint8_t { None, Sub, Up, Average, Paeth };

inline std::uint8_t paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

inline std::uint8_t filtered(Filter f, int x, int a, int b, int c) {
    switch (f) {
    case Sub: return std::uint8_t(x - a);
    case Up: return std::uint8_t(x - b);
    case Average: return std::uint8_t(x - ((a + b) >> 1));
    case Paeth: return std::uint8_t(x - paethPredictor(a, b, c));
    default: return std::uint8_t(x);
    }
}

inline unsigned magnitude(std::uint8_t v) { return v < 128 ? v : 256u - v; }

// The five sums in one pass over the row: each byte is read once, and the loop has no branch
// the compiler cannot turn into a select.
void sumEachFilter(const std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes, int pixelBytes,
                   unsigned long sums[5]) {
    unsigned long none = 0, sub = 0, up = 0, average = 0, paeth = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const bool left = i >= std::size_t(pixelBytes);
        const int x = row[i], b = prev[i];
        const int a = left ? row[i - pixelBytes] : 0, c = left ? prev[i - pixelBytes] : 0;
        none += magnitude(std::uint8_t(x));
        sub += magnitude(std::uint8_t(x - a));
        up += magnitude(std::uint8_t(x - b));
        average += magnitude(std::uint8_t(x - ((a + b) >> 1)));
        paeth += magnitude(std::uint8_t(x - paethPredictor(a, b, c)));
    }
    sums[None] = none, sums[Sub] = sub, sums[Up] = up, sums[Average] = average, sums[Paeth] = paeth;
}

}  // namespace

void filterRowBest(const std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes, int pixelBytes,
                   std::uint8_t* out) {
    unsigned long sums[5];
    sumEachFilter(row, prev, bytes, pixelBytes, sums);
    Filter best = None;
    for (Filter f : {Sub, Up, Average, Paeth})
        if (sums[f] < sums[best])
            best = f;
    out[0] = best;
    std::uint8_t* to = out + 1;
    for (std::size_t i = 0; i < bytes; ++i) {
        const bool left = i >= std::size_t(pixelBytes);
        to[i] = filtered(best, row[i], left ? row[i - pixelBytes] : 0, prev[i], left ? prev[i - pixelBytes] : 0);
    }
}
