#pragma once
// PNG's row filters (none, sub, up, average, Paeth) and the usual guess at the one deflate
// packs best: the smallest sum of the filtered bytes read as signed numbers.

#include <cstddef>
#include <cstdint>

// Writes the filter type and the filtered row to out (1 + bytes long). prev is the row above,
// zeros for the first; pixelBytes (1 to 8) is the distance to the byte on the left.
void filterRowBest(const std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes, int pixelBytes,
                   std::uint8_t* out);
