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
    const RGBQuad* ColormapEntries() const { return colormap(); }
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
    // One median-cut box: inclusive cell bounds per channel (red, green, blue) and the
    // number of non-empty cells inside.
    struct Box {
        std::int16_t min[3], max[3];
        std::uint32_t cells;
    };

    bool ready() const { return !cells_.empty(); }
    // Rows mapped while the table still counts pixels would read counts as indexes.
    void useAsCache() {
        if (holdsHistogram_)
            ClearColorCache();
    }
    std::uint16_t& cell(int r, int g, int b) { return cells_[(r << 10) | (g << 5) | b]; }
    // Index of the nearest colour-map entry for the cell at this table position.
    int lookup(unsigned cellIndex) {
        unsigned v = cells_[cellIndex];
        if (v == 0) {
            FillCacheBox(int(cellIndex >> 10), int(cellIndex >> 5) & 31, int(cellIndex) & 31);
            v = cells_[cellIndex];
        }
        return int(v) - 1;
    }
    bool readyWaitingCounts();
    void takeWaitingCounts();
    void dropWaitingCounts();
    bool growErrorRow(int count);
    template <class SourceColor>
    void ditherRow(SourceColor source, std::uint8_t* destination, int count);
    template <bool Limited, class SourceColor>
    void ditherRowLimited(SourceColor source, std::uint8_t* destination, int count);
    template <bool Limited, int Step, class SourceColor>
    void ditherRun(SourceColor source, std::uint8_t* destination, int count);

    void shrinkBox(Box& box);
    void medianCut(int wanted);
    RGBQuad meanColor(const Box& box);

    std::vector<std::uint16_t> cells_;  // [red >> 3][green >> 3][blue >> 3], 32 x 32 x 32
    std::vector<std::uint32_t> waitingCounts_;  // two tables of the same cells, not yet in cells_
    bool countsWaiting_ = false;
    // The colour map behind one spare entry, so that a cached cell value (index + 1) can
    // address its colour directly.
    RGBQuad colormapByCell_[1 + 256] = {};
    RGBQuad* colormap() { return colormapByCell_ + 1; }
    const RGBQuad* colormap() const { return colormapByCell_ + 1; }
    // Seven times each colour-map entry, its share of the error carried to the next pixel of a
    // dithered row, behind a spare entry as the colour map is.
    struct Sevenfold {
        std::int16_t red, green, blue, unused;
    };
    Sevenfold sevenfoldByCell_[1 + 256] = {};
    void colormapChanged();
    RGBQuad source_[256] = {};
    std::uint16_t sourceCell_[256] = {};  // cell-table position of each source palette entry
    const std::uint8_t* remap_ = nullptr;
    int count_ = 0;
    Box boxes_[256] = {};
    int boxCount_ = 0;
    // Limited errors (more than 16 colours) by the biased sum of sixteenths: errors -255 ... 255.
    std::vector<std::int8_t> errorLimit_;
    std::vector<std::int16_t> errorRow_;  // per column red, green, blue; one guard column each end
    bool rightToLeft_ = false;
    // The cell table holds counts, not cached indexes: no colour map may take it as its cache.
    bool holdsHistogram_ = false;
};
