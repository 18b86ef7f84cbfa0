#pragma once
// The colour mapper and quantizer: one program-wide object that turns pixels into indexes
// of a target colour map through a 32 x 32 x 32 inverse-colour cache, gathers the colour
// histogram in the same table, chooses palettes by median cut and dithers rows with
// Floyd-Steinberg error diffusion. Every reduction of colours in the program goes through it.

#include <cstdint>
#include <vector>

#include "core/palette.h"

class ColorMapper {
public:
    ColorMapper();
    // False when its tables cannot be had (start-up then reports "Not enough memory !").
    bool InitColorMapper();
    void FreeColorMapper();

    // Target colour map
    void SetColormap(const RGBQuad* colors, int count);
    int LoadWindowsColors();
    int ColormapCount() const { return count_; }
    const RGBQuad* ColormapEntries() const { return colormap_; }
    void ClearColorCache();
    void SetSourcePalette(const RGBQuad* colors, int count);
    void SetRemapTable(const std::uint8_t* table) { remap_ = table; }

    // Mapping without dithering
    void MapRowRGB(const std::uint8_t* source, std::uint8_t* destination, int count);
    void MapRowIndexed(const std::uint8_t* source, std::uint8_t* destination, int count);
    void RemapRowIndexed(const std::uint8_t* source, std::uint8_t* destination, int count);
    void FillCacheBox(int r, int g, int b);

    // Histogram and palette choice
    void AddRowRGB(const std::uint8_t* row, int count);
    void AddRowIndexed(const std::uint8_t* row, int count);
    void SelectColors(int n);

    // Floyd-Steinberg dithering, serpentine
    void ResetDither();
    void DitherRowRGB(const std::uint8_t* source, std::uint8_t* destination, int count);
    void DitherRowIndexed(const std::uint8_t* source, std::uint8_t* destination, int count);

    // The 16 Windows colours
    static const RGBQuad kWindowsColors[16];

private:
    // Implementation state (cell table, colour map, source palette, dithering tables).
    std::vector<std::uint16_t> cells_;
    RGBQuad colormap_[256] = {};
    RGBQuad source_[256] = {};
    const std::uint8_t* remap_ = nullptr;
    int count_ = 0;
    std::vector<std::int16_t> errorLimit_;
    std::vector<std::int16_t> errorRow_;
    bool rightToLeft_ = false;
};
