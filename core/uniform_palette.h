#pragma once
// Uniform colour-cube palettes for new palette images.

#include "core/palette.h"

// Levels per channel (red, green, blue) of the uniform palette for n colours; returns their product.
int ChooseLevels(int n, int levels[3]);
// Writes the uniform palette for n colours into the table (room for 256 entries); returns its size.
int MakeUniformPalette(RGBQuad* table, int n);
