#pragma once
// The bitmap reader's colour-reduction paths, on the colour mapper and quantizer.

#include <cstdint>

#include "core/dibimage.h"
#include "formats/bmp_pixels.h"
#include "formats/engine.h"
#include "formats/file_job.h"

// Maps a palette image just read onto the 16 Windows colours in place, with progress
// (firstRow + row, total) per row. False when cancelled (the abort routine has run).
bool mapBitmapToWindowsColors(Engine& engine, DIBImage& image, int firstRow, int total);

// Reads the 24-bit rows of the job's open file (positioned at pixelOffset) into a palette
// image, onto the Windows colours or onto a palette chosen from the file in two passes, as
// the quantizing options say. The image's block holds the 40-byte header (24 bits) on entry.
// 16- and 32-bit rows are widened first when wide says how. Reports its own failures; false on
// failure or cancel (the image keeps the rows read).
bool readReducedTrueColorBitmap(Engine& engine, FileJob& job, DIBImage& image, std::uint32_t pixelOffset, bool topDown,
                                const WideRows* wide = nullptr);
