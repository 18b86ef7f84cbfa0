#include "formats/png_row_filter.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace {

enum Filter : std::uint8_t { None, Sub, Up, Average, Paeth };

// Each byte's neighbours: a on the left, b above, c above the left; a and c are zero for the
// first pixel. The sums and the filters below work on sixteen-bit lanes with selects and no
// branch, which the compiler turns into vector code: the choice costs a sixth of plain code.
using Lane = std::int16_t;

inline Lane paethPredictor(Lane a, Lane b, Lane c) {
    Lane pa = Lane(b - c), pb = Lane(a - c), pc = Lane(a + b - 2 * c);
    pa = pa < 0 ? Lane(-pa) : pa;
    pb = pb < 0 ? Lane(-pb) : pb;
    pc = pc < 0 ? Lane(-pc) : pc;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A filtered byte read as signed, without its sign.
inline Lane magnitude(int filtered) {
    const Lane v = Lane(filtered & 0xFF);
    return v < 128 ? v : Lane(256 - v);
}

// A block's length is a constant of the code (an integral_constant), so each block is one
// stretch of vector code with no loop left over.
using Block = std::integral_constant<int, 16>;

struct Neighbours {
    const std::uint8_t *x, *a, *b, *c;
};

template <typename Count>
inline void addSums(Neighbours n, Count count, unsigned sums[5]) {
    unsigned none = 0, sub = 0, up = 0, average = 0, paeth = 0;
    for (int k = 0; k < int(count); ++k) {
        const Lane x = n.x[k], a = n.a[k], b = n.b[k], c = n.c[k];
        none += unsigned(magnitude(x));
        sub += unsigned(magnitude(x - a));
        up += unsigned(magnitude(x - b));
        average += unsigned(magnitude(x - ((a + b) >> 1)));
        paeth += unsigned(magnitude(x - paethPredictor(a, b, c)));
    }
    sums[None] += none, sums[Sub] += sub, sums[Up] += up, sums[Average] += average, sums[Paeth] += paeth;
}

// One loop a filter, so that no branch is left inside; the bytes go through a local block,
// which cannot overlap the rows, so the loop needs no check for overlap to be vector code.
template <typename Count>
inline void applyFilter(Filter f, Neighbours n, Count count, std::uint8_t* out) {
    const auto each = [&](auto filtered) {
        std::uint8_t block[Block::value];
        for (int k = 0; k < int(count); ++k)
            block[k] = std::uint8_t(filtered(Lane(n.x[k]), Lane(n.a[k]), Lane(n.b[k]), Lane(n.c[k])));
        std::memcpy(out, block, std::size_t(int(count)));
    };
    switch (f) {
    case None: each([](Lane x, Lane, Lane, Lane) { return x; }); break;
    case Sub: each([](Lane x, Lane a, Lane, Lane) { return x - a; }); break;
    case Up: each([](Lane x, Lane, Lane b, Lane) { return x - b; }); break;
    case Average: each([](Lane x, Lane a, Lane b, Lane) { return x - ((a + b) >> 1); }); break;
    case Paeth: each([](Lane x, Lane a, Lane b, Lane c) { return x - paethPredictor(a, b, c); }); break;
    }
}

constexpr std::uint8_t kZeros[8] = {};  // the left neighbours of the first pixel (of at most 8 bytes)

// Calls step(neighbours, count, offset) over the row: the first pixel against zeros, then
// blocks, then the rest.
template <typename Step>
void walkRow(const std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes, int pixelBytes, Step step) {
    const std::size_t head = std::min(bytes, std::size_t(pixelBytes));
    step(Neighbours{row, kZeros, prev, kZeros}, int(head), std::size_t(0));
    std::size_t i = head;
    for (; i + Block::value <= bytes; i += Block::value)
        step(Neighbours{row + i, row + i - pixelBytes, prev + i, prev + i - pixelBytes}, Block{}, i);
    step(Neighbours{row + i, row + i - pixelBytes, prev + i, prev + i - pixelBytes}, int(bytes - i), i);
}

}  // namespace

void filterRowBest(const std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes, int pixelBytes,
                   std::uint8_t* out) {
    unsigned sums[5] = {};
    walkRow(row, prev, bytes, pixelBytes, [&sums](Neighbours n, auto count, std::size_t) { addSums(n, count, sums); });
    Filter best = None;
    for (Filter f : {Sub, Up, Average, Paeth})
        if (sums[f] < sums[best])
            best = f;
    out[0] = best;
    walkRow(row, prev, bytes, pixelBytes,
            [best, out](Neighbours n, auto count, std::size_t at) { applyFilter(best, n, count, out + 1 + at); });
}
