#pragma once
// The JPEG reader's palette paths, on the colour mapper. Decoded rows land in a full-size
// 24-bit decode image; from there each row is either mapped at once onto the 16 Windows
// colours or added to the colour histogram, from which the palette is chosen at the end.

#include <cstdint>

#include "core/dibimage.h"
#include "formats/engine.h"

// Creates the decode image and the 8-bit image of width x height and readies the mapper.
// False (nothing reported yet) when memory runs short.
bool beginJpegReduction(Engine& engine, DIBImage& image, DIBImage& decodeImage, int width, int height);

// True when the rows only feed the histogram and a second pass maps them.
bool jpegReductionUsesHistogram(Engine& engine);

// Row y (0 = top) of the decode image has been decoded.
void reduceJpegRow(Engine& engine, DIBImage& image, DIBImage& decodeImage, int y);

// The histogram pass: chooses the palette and maps every row, with progress from
// (height + row) of 2 x height. False when cancelled (the abort routine has run).
bool finishJpegReduction(Engine& engine, DIBImage& image, DIBImage& decodeImage);
