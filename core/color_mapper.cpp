#include "core/color_mapper.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

constexpr int kCells = 32 * 32 * 32;
// Only the starting width of the error row; growErrorRow enlarges it for wider images.
constexpr int kInitialDitherWidth = 4000;
constexpr int kMaxError = 255;

constexpr RGBQuad windows(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return RGBQuad{b, g, r, 0}; }

// Keeps the top five bits of each channel. Red 200, green 100, blue 50 become 25, 12 and 6, which
// gives 25 * 1024 + 12 * 32 + 6 = 25990.
inline unsigned cellOf(unsigned r, unsigned g, unsigned b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }

inline int channel(const RGBQuad& c, int k) { return k == 0 ? c.red : k == 1 ? c.green : c.blue; }

// Large errors are damped so that they do not smear across wide areas.
std::int16_t limitedError(int v) {
    // Errors below 16 pass unchanged, those from 16 to 47 grow at half the rate and larger ones
    // stop at 32. So 30 becomes 16 + 7 = 23, -30 becomes -23 and 200 becomes 32.
    const int magnitude = v < 0 ? -v : v;
    int limited = magnitude;
    if (magnitude >= 48)
        limited = 32;
    else if (magnitude >= 16)
        limited = 16 + (magnitude - 16) / 2;
    return std::int16_t(v < 0 ? -limited : limited);
}

}  // namespace

// The order matters: SelectColors puts the first eight at the start of a palette and the last
// eight at its end.
const RGBQuad ColorMapper::kWindowsColors[16] = {
    windows(0, 0, 0),       windows(128, 0, 0),   windows(0, 128, 0),   windows(128, 128, 0),
    windows(0, 0, 128),     windows(128, 0, 128), windows(0, 128, 128), windows(128, 128, 128),
    windows(192, 192, 192), windows(255, 0, 0),   windows(0, 255, 0),   windows(255, 255, 0),
    windows(0, 0, 255),     windows(255, 0, 255), windows(0, 255, 255), windows(255, 255, 255),
};

ColorMapper::ColorMapper() { InitColorMapper(); }

bool ColorMapper::InitColorMapper() {
    try {
        cells_.assign(kCells, 0);
        dropWaitingCounts();
        errorLimit_.resize(16 * (2 * kMaxError + 1));
        for (std::size_t i = 0; i < errorLimit_.size(); ++i)
            errorLimit_[i] = std::int8_t(limitedError(int(i >> 4) - kMaxError));
        errorRow_.assign(std::size_t(kInitialDitherWidth + 2) * 3, 0);
    } catch (const std::bad_alloc&) {
        FreeColorMapper();
        return false;
    }
    count_ = 0;
    std::fill(colormap(), colormap() + 256, RGBQuad{});
    rightToLeft_ = false;
    colormapChanged();
    return true;
}

void ColorMapper::FreeColorMapper() {
    std::vector<std::uint16_t>().swap(cells_);
    std::vector<std::uint32_t>().swap(waitingCounts_);
    countsWaiting_ = false;
    std::vector<std::int8_t>().swap(errorLimit_);
    std::vector<std::int16_t>().swap(errorRow_);
}

// ---- Target colour map ----

void ColorMapper::SetColormap(const RGBQuad* colors, int count) {
    count = colors ? std::clamp(count, 0, 256) : 0;
    if (count == count_ && !holdsHistogram_) {
        bool same = true;
        for (int i = 0; i < count && same; ++i)
            same = colors[i].blue == colormap()[i].blue && colors[i].green == colormap()[i].green &&
                   colors[i].red == colormap()[i].red;
        if (same)
            return;  // the cache still holds for this map
    }
    std::fill(colormap(), colormap() + 256, RGBQuad{});
    if (count > 0)
        std::memcpy(colormap(), colors, std::size_t(count) * sizeof(RGBQuad));
    count_ = count;
    colormapChanged();
    ClearColorCache();
}

void ColorMapper::colormapChanged() {
    for (int i = 0; i < 256; ++i) {
        const RGBQuad& c = colormap()[i];
        auto seven = [](int v) { return std::int16_t(7 * v); };
        sevenfoldByCell_[i + 1] = Sevenfold{seven(c.red), seven(c.green), seven(c.blue), 0};
    }
}

int ColorMapper::LoadWindowsColors() {
    SetColormap(kWindowsColors, 16);
    return 16;
}

void ColorMapper::ClearColorCache() {
    std::fill(cells_.begin(), cells_.end(), std::uint16_t(0));
    dropWaitingCounts();
    holdsHistogram_ = false;
}

void ColorMapper::SetSourcePalette(const RGBQuad* colors, int count) {
    count = colors ? std::clamp(count, 0, 256) : 0;
    if (count > 0)
        std::memcpy(source_, colors, std::size_t(count) * sizeof(RGBQuad));
    // The cell of each palette entry is worked out once here, so that indexed rows need no colour
    // arithmetic per pixel. The source palette must therefore be set before indexed rows are
    // mapped or counted.
    for (int i = 0; i < 256; ++i)
        sourceCell_[i] = std::uint16_t(cellOf(source_[i].red, source_[i].green, source_[i].blue));
}

// ---- Mapping without dithering ----

void ColorMapper::MapRowRGB(const std::uint8_t* source, std::uint8_t* destination, int count) {
    if (!ready())
        return;
    // Drops any histogram still in the table; a count of 5 would otherwise be read as entry 4.
    useAsCache();
    // Pixels are stored as blue, green, red, hence the reversed offsets.
    for (int i = 0; i < count; ++i, source += 3)
        destination[i] = std::uint8_t(lookup(cellOf(source[2], source[1], source[0])));
}

void ColorMapper::MapRowIndexed(const std::uint8_t* source, std::uint8_t* destination, int count) {
    if (!ready())
        return;
    useAsCache();
    for (int i = 0; i < count; ++i)
        destination[i] = std::uint8_t(lookup(sourceCell_[source[i]]));
}

void ColorMapper::RemapRowIndexed(const std::uint8_t* source, std::uint8_t* destination, int count) {
    // Without a remap table the indexes pass through unchanged, and memmove allows the rows to
    // overlap. The table is only pointed to, so its owner must keep it alive while rows are
    // remapped.
    if (!remap_) {
        if (source != destination && count > 0)
            std::memmove(destination, source, std::size_t(count));
        return;
    }
    for (int i = 0; i < count; ++i)
        destination[i] = remap_[source[i]];
}

// Exact nearest entries for the 4 x 4 x 4 cells of one box. Only entries that can be the
// nearest somewhere in the box are searched: one whose smallest possible distance exceeds
// the smallest largest distance of any entry never wins, not even a tie.
void ColorMapper::FillCacheBox(int r, int g, int b) {
    if (!ready())
        return;
    // The arguments are cell numbers from 0 to 31, rounded down to the first cell of their box: 13
    // becomes 12.
    const int origin[3] = {r & ~3, g & ~3, b & ~3};
    int lo[3], hi[3], centre[3];
    for (int c = 0; c < 3; ++c) {
        // Distances are measured to cell centres. For origin 12 the four centres are 100, 108, 116
        // and 124, so lo is 100, hi is 124 and the middle is 112.
        lo[c] = origin[c] * 8 + 4;
        hi[c] = lo[c] + 24;
        centre[c] = lo[c] + 12;
    }

    int minDistance[256];
    int smallestMax = INT_MAX;
    for (int i = 0; i < count_; ++i) {
        // low and high bound the squared distance from this entry to any cell centre in the box. A
        // channel value between lo and hi adds nothing to low, and its farther end goes into high.
        int low = 0, high = 0;
        for (int c = 0; c < 3; ++c) {
            const int x = channel(colormap()[i], c);
            if (x < lo[c]) {
                low += (x - lo[c]) * (x - lo[c]);
                high += (x - hi[c]) * (x - hi[c]);
            } else if (x > hi[c]) {
                low += (x - hi[c]) * (x - hi[c]);
                high += (x - lo[c]) * (x - lo[c]);
            } else {
                high += x <= centre[c] ? (x - hi[c]) * (x - hi[c]) : (x - lo[c]) * (x - lo[c]);
            }
        }
        minDistance[i] = low;
        smallestMax = std::min(smallestMax, high);
    }

    std::uint32_t best[64];
    std::uint8_t bestIndex[64] = {};
    std::fill(std::begin(best), std::end(best), UINT32_MAX);
    for (int i = 0; i < count_; ++i) {
        if (minDistance[i] > smallestMax)
            continue;
        // The squared differences are worked out once per channel and plane, so each of the 64
        // cells costs only additions.
        std::uint32_t d[3][4];
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k) {
                const int delta = lo[c] + 8 * k - channel(colormap()[i], c);
                d[c][k] = std::uint32_t(delta * delta);
            }
        int cellNo = 0;
        for (int ir = 0; ir < 4; ++ir)
            for (int ig = 0; ig < 4; ++ig) {
                const std::uint32_t rg = d[0][ir] + d[1][ig];
                for (int ib = 0; ib < 4; ++ib, ++cellNo) {
                    const std::uint32_t distance = rg + d[2][ib];
                    // The strict comparison gives a tie to the entry with the lower index.
                    if (distance < best[cellNo]) {
                        best[cellNo] = distance;
                        bestIndex[cellNo] = std::uint8_t(i);
                    }
                }
            }
    }

    // Cells store index + 1 to keep 0 free for "not yet known". Entry 255 is stored as 256, which
    // is why cells are wider than a byte. With an empty map every cell gets index 0.
    int cellNo = 0;
    for (int ir = 0; ir < 4; ++ir)
        for (int ig = 0; ig < 4; ++ig)
            for (int ib = 0; ib < 4; ++ib, ++cellNo)
                cell(origin[0] + ir, origin[1] + ig, origin[2] + ib) = std::uint16_t(bestIndex[cellNo] + 1);
}

// ---- Histogram and palette choice ----

// Counts of true-colour rows wait in two 32-bit tables, alternate pixels in each, so that in a
// run of one colour a count need not wait for the store of the one before; choosing colours
// adds them into the cell table, saturated as the cells are. A picture holds fewer than 2^31
// pixels, so the tables do not wrap.
bool ColorMapper::readyWaitingCounts() {
    if (!waitingCounts_.empty())
        return true;
    try {
        waitingCounts_.assign(2 * std::size_t(kCells), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ColorMapper::takeWaitingCounts() {
    if (!countsWaiting_)
        return;
    const std::uint32_t* even = waitingCounts_.data();
    const std::uint32_t* odd = even + kCells;
    for (int i = 0; i < kCells; ++i)
        cells_[i] = std::uint16_t(std::min<std::uint64_t>(std::uint64_t(cells_[i]) + even[i] + odd[i], 0xFFFF));
    dropWaitingCounts();
}

void ColorMapper::dropWaitingCounts() {
    if (countsWaiting_)
        std::fill(waitingCounts_.begin(), waitingCounts_.end(), 0u);
    countsWaiting_ = false;
}

void ColorMapper::AddRowRGB(const std::uint8_t* row, int count) {
    if (!ready())
        return;
    holdsHistogram_ = true;
    if (!readyWaitingCounts()) {
        std::uint16_t* cells = cells_.data();
        for (int i = 0; i < count; ++i, row += 3) {
            std::uint16_t& c = cells[cellOf(row[2], row[1], row[0])];
            c = std::uint16_t(c + (c != 0xFFFF));
        }
        return;
    }
    countsWaiting_ = true;
    std::uint32_t* even = waitingCounts_.data();
    std::uint32_t* odd = even + kCells;
    int i = 0;
    for (; i + 1 < count; i += 2, row += 6) {
        ++even[cellOf(row[2], row[1], row[0])];
        ++odd[cellOf(row[5], row[4], row[3])];
    }
    if (i < count)
        ++even[cellOf(row[2], row[1], row[0])];
}

void ColorMapper::AddRowIndexed(const std::uint8_t* row, int count) {
    if (!ready())
        return;
    holdsHistogram_ = true;
    std::uint16_t* cells = cells_.data();
    for (int i = 0; i < count; ++i) {
        std::uint16_t& c = cells[sourceCell_[row[i]]];
        c = std::uint16_t(c + (c != 0xFFFF));
    }
}

namespace {
// Calls visit(r, g, b) for every cell inside the bounds.
template <class Visit>
void forCells(const std::int16_t* min, const std::int16_t* max, Visit visit) {
    for (int r = min[0]; r <= max[0]; ++r)
        for (int g = min[1]; g <= max[1]; ++g)
            for (int b = min[2]; b <= max[2]; ++b)
                visit(r, g, b);
}
}  // namespace

// Pulls each side of the box inwards until it meets a cell with pixels, then counts the used
// cells. Later channels search within the bounds already narrowed for earlier ones.
void ColorMapper::shrinkBox(Box& box) {
    auto planeUsed = [&](int c, int value) {
        std::int16_t min[3], max[3];
        std::copy(box.min, box.min + 3, min);
        std::copy(box.max, box.max + 3, max);
        min[c] = max[c] = std::int16_t(value);
        for (int r = min[0]; r <= max[0]; ++r)
            for (int g = min[1]; g <= max[1]; ++g)
                for (int b = min[2]; b <= max[2]; ++b)
                    if (cell(r, g, b) != 0)
                        return true;
        return false;
    };
    for (int c = 0; c < 3; ++c) {
        // The bounds never cross, so even a box without pixels keeps one cell.
        while (box.min[c] < box.max[c] && !planeUsed(c, box.min[c]))
            ++box.min[c];
        while (box.min[c] < box.max[c] && !planeUsed(c, box.max[c]))
            --box.max[c];
    }
    std::uint32_t used = 0;
    forCells(box.min, box.max, [&](int r, int g, int b) { used += cell(r, g, b) != 0; });
    box.cells = used;
}

// Splits one box at a time until the wanted number is reached or none can be split, so an image of
// few colours ends with fewer boxes. For 48 wanted, boxes are picked by distinct colours while
// there are up to 24, and by size after that.
void ColorMapper::medianCut(int wanted) {
    wanted = std::min(wanted, 256);
    while (boxCount_ < wanted) {
        Box* pick = nullptr;
        if (boxCount_ * 2 <= wanted) {
            // Early on, split the boxes holding the most distinct colours.
            std::uint32_t most = 0;
            for (int i = 0; i < boxCount_; ++i) {
                Box& box = boxes_[i];
                const bool splittable = box.max[0] > box.min[0] || box.max[1] > box.min[1] || box.max[2] > box.min[2];
                if (splittable && box.cells > most) {
                    most = box.cells;
                    pick = &box;
                }
            }
        } else {
            // Later, the largest boxes.
            long largest = 0;
            for (int i = 0; i < boxCount_; ++i) {
                Box& box = boxes_[i];
                long volume = 0;
                // This is the squared diagonal of the box in cells. A box of a single cell gives 0
                // and so is never picked.
                for (int c = 0; c < 3; ++c)
                    volume += long(box.max[c] - box.min[c]) * (box.max[c] - box.min[c]);
                if (volume > largest) {
                    largest = volume;
                    pick = &box;
                }
            }
        }
        if (!pick)
            break;
        // The longest side is cut; on equal lengths red goes before green and green before blue.
        int axis = 0;
        for (int c = 1; c < 3; ++c)
            if (pick->max[c] - pick->min[c] > pick->max[axis] - pick->min[axis])
                axis = c;
        Box& added = boxes_[boxCount_++];
        added = *pick;
        // The cut halves the range of cells, not the pixels: 0 to 31 becomes 0 to 15 and 16 to 31.
        // The chosen side spans at least two cells, so neither half is without cells.
        const int split = (pick->min[axis] + pick->max[axis]) / 2;
        pick->max[axis] = std::int16_t(split);
        added.min[axis] = std::int16_t(split + 1);
        shrinkBox(*pick);
        shrinkBox(added);
    }
}

RGBQuad ColorMapper::meanColor(const Box& box) {
    // 64-bit sums: a cell may count up to 65535 pixels, and there are 32768 cells.
    std::uint64_t total = 0, sum[3] = {};
    forCells(box.min, box.max, [&](int r, int g, int b) {
        const std::uint64_t c = cell(r, g, b);
        total += c;
        // Each cell counts with its centre value, so cell 12 adds 100 per pixel. Means thus lie
        // between 4 and 252.
        sum[0] += c * std::uint64_t(8 * r + 4);
        sum[1] += c * std::uint64_t(8 * g + 4);
        sum[2] += c * std::uint64_t(8 * b + 4);
    });
    if (total == 0)
        return RGBQuad{};  // an empty histogram: black
    // Adding half the total rounds to the nearest value instead of down.
    auto mean = [&](int c) { return std::uint8_t((sum[c] + total / 2) / total); };
    return RGBQuad{mean(2), mean(1), mean(0), 0};
}

void ColorMapper::SelectColors(int n) {
    if (!ready())
        return;
    takeWaitingCounts();
    n = std::min(n, 256);
    RGBQuad map[256] = {};
    const RGBQuad black{0, 0, 0, 0}, white{255, 255, 255, 0};
    int count;
    auto cut = [&](int wanted, int firstEntry) {
        boxCount_ = 1;
        boxes_[0] = Box{{0, 0, 0}, {31, 31, 31}, 0};
        shrinkBox(boxes_[0]);
        medianCut(wanted);
        for (int j = 0; j < boxCount_; ++j)
            map[firstEntry + j] = meanColor(boxes_[j]);
    };
    if (n >= 16) {
        boxCount_ = 0;
        if (n > 16)
            cut(n - 16, 8);
        for (int k = 0; k < 8; ++k) {
            map[k] = kWindowsColors[k];
            map[n - 8 + k] = kWindowsColors[8 + k];
        }
        count = n;
    } else if (n >= 3) {
        cut(n - 2, 1);
        map[0] = black;
        map[n - 1] = white;
        count = n;
    } else {
        boxCount_ = 0;
        map[0] = black;
        map[1] = white;
        count = 2;
    }
    std::memcpy(colormap(), map, sizeof map);
    count_ = count;
    colormapChanged();
    ClearColorCache();
}

// ---- Floyd-Steinberg dithering ----

void ColorMapper::ResetDither() {
    // Needed before the first row of an image, or the last errors of the previous one would colour
    // it and the direction would depend on its number of rows.
    std::fill(errorRow_.begin(), errorRow_.end(), std::int16_t(0));
    rightToLeft_ = false;
}

bool ColorMapper::growErrorRow(int count) {
    // One guard column at each end takes the shares that fall outside the image, so the inner loop
    // needs no edge test.
    const std::size_t needed = (std::size_t(count) + 2) * 3;
    if (errorRow_.size() >= needed)
        return true;
    try {
        errorRow_.resize(needed, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Errors are carried in sixteenths: 7 to the next pixel of the row, 3, 5 and 1 to the pixels
// below-behind, below and below-ahead. Rows alternate direction.
template <class SourceColor>
void ColorMapper::ditherRow(SourceColor source, std::uint8_t* destination, int count) {
    if (count_ > 16)
        ditherRowLimited<true>(source, destination, count);
    else
        ditherRowLimited<false>(source, destination, count);
}

template <bool Limited, class SourceColor>
void ColorMapper::ditherRowLimited(SourceColor source, std::uint8_t* destination, int count) {
    if (!ready() || count <= 0)
        return;
    useAsCache();
    if (!growErrorRow(count)) {
        // No room for the error row: map this row plainly.
        for (int x = 0; x < count; ++x) {
            int rgb[3];
            source(x, rgb);
            destination[x] = std::uint8_t(lookup(cellOf(rgb[0], rgb[1], rgb[2])));
        }
        return;
    }
    // The guard column behind the first pixel collects a share that is never used; it starts
    // clean so that it cannot grow row after row.
    if (rightToLeft_) {
        // The direction flips for each dithered row, so a caller must pass every row once and in
        // order.
        rightToLeft_ = false;
        std::int16_t* guard = errorRow_.data() + 3 * std::ptrdiff_t(count + 1);
        guard[0] = guard[1] = guard[2] = 0;
        ditherRun<Limited, -1>(source, destination, count);
    } else {
        rightToLeft_ = true;
        std::int16_t* guard = errorRow_.data();
        guard[0] = guard[1] = guard[2] = 0;
        ditherRun<Limited, 1>(source, destination, count);
    }
}

// One row in one direction. Each column's entry of the error row is final once the pixel
// after it has added its 3/16; until then it holds the 1/16 and 5/16 shares of the two before.
// The loop is bound by the chain from one pixel's colour to the next one's, so that chain is
// kept short: the next pixel's carried error, 7 x (colour - chosen) plus its entry of the row,
// is summed before the lookup but for the chosen colour's share, which comes from a table of
// sevenfold colours; the limit table is indexed by the sum itself, not by its sixteenths; and
// clamping is a branch that is rarely taken, not two selects on the way.
template <bool Limited, int Step, class SourceColor>
#if defined(__GNUC__) && !defined(__clang__)
// Packing the few error stores into vector registers only lengthens the chain from pixel to pixel.
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
void ColorMapper::ditherRun(SourceColor source, std::uint8_t* destination, int count) {
    // Above 16 colours large errors are damped; with fewer they spread in full.
    // The carried error holds a bias that makes the table index come out non-negative, which
    // spares a sign extension on the way from one pixel to the next; without the limit the
    // bias is only the rounding.
    const std::int8_t* const limitTable = errorLimit_.data();
    constexpr int bias = Limited ? 8 + 16 * kMaxError : 8;
    auto limit = [limitTable](int biased) {
        if constexpr (Limited)
            return int(limitTable[unsigned(biased)]);
        else
            return biased >> 4;
    };
    // Locals, so that the stores into the destination row (bytes, which may alias anything)
    // do not force the tables' addresses to be reloaded for every pixel.
    const std::uint16_t* const cells = cells_.data();
    const RGBQuad* const mapByCell = colormapByCell_;
    const Sevenfold* const sevenfold = sevenfoldByCell_;
    constexpr std::ptrdiff_t back = -3 * Step;  // the previous column's entries
    int x = Step > 0 ? 0 : count - 1;
    const int end = Step > 0 ? count : -1;
    std::int16_t* error = errorRow_.data() + 3 * std::ptrdiff_t(x + 1);
    int carried0 = bias + error[0], carried1 = bias + error[1], carried2 = bias + error[2];
    int below0 = 0, below1 = 0, below2 = 0;
    for (; x != end; x += Step, error -= back) {
        int rgb[3];
        source(x, rgb);
        int r = rgb[0] + limit(carried0);
        int g = rgb[1] + limit(carried1);
        int b = rgb[2] + limit(carried2);
        if ((unsigned(r) | unsigned(g) | unsigned(b)) > 255) [[unlikely]] {
            r = std::clamp(r, 0, 255);
            g = std::clamp(g, 0, 255);
            b = std::clamp(b, 0, 255);
        }
        const int ahead0 = 7 * r + bias + error[-back + 0];
        const int ahead1 = 7 * g + bias + error[-back + 1];
        const int ahead2 = 7 * b + bias + error[-back + 2];
        const unsigned position = cellOf(unsigned(r), unsigned(g), unsigned(b));
        unsigned cached = cells[position];
        if (cached == 0) [[unlikely]] {
            FillCacheBox(int(position >> 10), int(position >> 5) & 31, int(position) & 31);
            cached = cells[position];
        }
        destination[x] = std::uint8_t(cached - 1);
        const Sevenfold& chosen7 = sevenfold[cached];
        carried0 = ahead0 - chosen7.red;
        carried1 = ahead1 - chosen7.green;
        carried2 = ahead2 - chosen7.blue;
        const RGBQuad& chosen = mapByCell[cached];
        const int e0 = r - chosen.red, e1 = g - chosen.green, e2 = b - chosen.blue;
        error[back + 0] = std::int16_t(error[back + 0] + 3 * e0);
        error[back + 1] = std::int16_t(error[back + 1] + 3 * e1);
        error[back + 2] = std::int16_t(error[back + 2] + 3 * e2);
        error[0] = std::int16_t(below0 + 5 * e0);
        error[1] = std::int16_t(below1 + 5 * e1);
        error[2] = std::int16_t(below2 + 5 * e2);
        below0 = e0;
        below1 = e1;
        below2 = e2;
    }
}

// Source and destination must not overlap: a row run from right to left would write indexes over
// pixels still to be read.
void ColorMapper::DitherRowRGB(const std::uint8_t* source, std::uint8_t* destination, int count) {
    ditherRow(
        [source](int x, int rgb[3]) {
            const std::uint8_t* p = source + 3 * std::ptrdiff_t(x);
            rgb[0] = p[2];
            rgb[1] = p[1];
            rgb[2] = p[0];
        },
        destination, count);
}

void ColorMapper::DitherRowIndexed(const std::uint8_t* source, std::uint8_t* destination, int count) {
    ditherRow(
        [this, source](int x, int rgb[3]) {
            // Reads the full palette colour rather than its cell, since the error needs all eight
            // bits of each channel.
            const RGBQuad& c = source_[source[x]];
            rgb[0] = c.red;
            rgb[1] = c.green;
            rgb[2] = c.blue;
        },
        destination, count);
}
