#pragma once
// The colour of a PNG file: its iCCP profile; an sRGB chunk (sRGB, nothing to convert); else its
// gAMA and cHRM chunks made into a profile, except for the gamma near 1/2.2 with sRGB's primaries
// that many writers put beside sRGB pixels, which counts as sRGB.

struct spng_ctx;
struct ImageOrigin;

// Fills origin.colorProfile (and profileMadeFromChunks); leaves it empty for sRGB.
void readPngColor(spng_ctx* ctx, ImageOrigin& origin);
