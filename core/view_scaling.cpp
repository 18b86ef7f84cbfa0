// The spans beneath each device column and row, the nearest-pixel copy of an enlarged picture
// and the averaging of a reduced one, both straight from the image's block.
#include "core/view_scaling.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "core/dibimage.h"

namespace {
int floorDiv(double v) { return int(std::floor(v)); }

std::uint32_t opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xff000000u | (red << 16) | (green << 8) | blue;
}

// An image's rows where its block holds them, bottom row first.
struct ImageRows {
    const std::uint8_t* bits;
    std::uint64_t stride;
    int height;
    const RGBQuad* table;  // null for true-colour rows

    // Row y counted from the top.
    const std::uint8_t* row(int y) const { return bits + std::uint64_t(height - 1 - y) * stride; }
};

ImageRows rowsOf(const DIBImage& image) {
    const std::uint8_t* block = image.Handle().data();
    const auto* header = reinterpret_cast<const BitmapInfoHeader*>(block);
    const auto* table = reinterpret_cast<const RGBQuad*>(block + header->biSize);
    return {block + header->biSize + kColorAreaBytes, image.RowBytes(), image.Height(),
            image.IsTrueColor() ? nullptr : table};
}

void spansOf(const ScaleAxis& axis, int deviceFirst, int count, std::vector<int>& first, std::vector<int>& last) {
    first.resize(std::size_t(count));
    last.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        axis.covered(deviceFirst + i, first[std::size_t(i)], last[std::size_t(i)]);
}

bool allSinglePixels(const std::vector<int>& first, const std::vector<int>& last) {
    for (std::size_t i = 0; i < first.size(); ++i)
        if (last[i] - first[i] != 1)
            return false;
    return true;
}

// Nearest pixels: a device row repeats the one above it while both show the same image row.
void copyNearest(const ImageRows& image, const std::vector<int>& x0, const std::vector<int>& y0, std::uint32_t* out) {
    const std::size_t columns = x0.size();
    for (std::size_t j = 0; j < y0.size(); ++j) {
        std::uint32_t* line = out + columns * j;
        if (j > 0 && y0[j] == y0[j - 1]) {
            std::copy_n(line - columns, columns, line);
            continue;
        }
        const std::uint8_t* row = image.row(y0[j]);
        if (image.table) {
            for (std::size_t i = 0; i < columns; ++i) {
                const RGBQuad& c = image.table[row[x0[i]]];
                line[i] = opaque(c.red, c.green, c.blue);
            }
        } else {
            for (std::size_t i = 0; i < columns; ++i) {
                const std::uint8_t* p = row + 3 * std::size_t(x0[i]);
                line[i] = opaque(p[2], p[1], p[0]);
            }
        }
    }
}

// The reduced picture: each device pixel is the average of the image pixels its spans cover.
// A device row adds the image rows beneath it column by column (in the image's own blue,
// green, red order) into running sums along the row, so a device column's span costs one
// difference whatever its width; the average is taken with the reciprocal of the pixel count,
// rounded to nearest. Bands of device rows go to threads of their own when the rectangle is
// large; they only read the image and each writes its own rows. ColumnSum holds a column of a
// span's rows and Sum a whole row of them: 16 and 32 bits for the window's zooms, wider for the
// steeper reductions of a page or a screen.
template <class ColumnSum, class Sum>
class Averager {
public:
    Averager(const ImageRows& image, const std::vector<int>& x0, const std::vector<int>& x1, const std::vector<int>& y0,
             const std::vector<int>& y1, std::uint32_t* out)
        : image_(image), y0_(y0), y1_(y1), out_(out), rows_(int(y0.size())), columns_(int(x0.size())),
          left_(x0.front()), width_(x1.back() - x0.front()) {
        // Where each device column's span starts and ends among the running sums.
        from_.resize(std::size_t(columns_));
        to_.resize(std::size_t(columns_));
        std::vector<int> spanColumns(static_cast<std::size_t>(columns_));
        for (std::size_t i = 0; i < std::size_t(columns_); ++i) {
            from_[i] = 3 * (x0[i] - left_);
            to_[i] = 3 * (x1[i] - left_);
            spanColumns[i] = x1[i] - x0[i];
        }
        // The reciprocals for each device column, one set for each number of image rows that
        // device rows cover (a few: the rows' spans differ by one at most, but at the edges).
        std::vector<int> heights;
        scaleOf_.resize(std::size_t(rows_));
        for (std::size_t j = 0; j < std::size_t(rows_); ++j) {
            const int spanRows = y1[j] - y0[j];
            auto at = std::find(heights.begin(), heights.end(), spanRows);
            if (at == heights.end()) {
                heights.push_back(spanRows);
                std::vector<float>& scale = scales_.emplace_back(std::size_t(columns_));
                for (std::size_t i = 0; i < scale.size(); ++i)
                    scale[i] = 1.f / float(spanRows * spanColumns[i]);
                at = heights.end() - 1;
            }
            scaleOf_[j] = int(at - heights.begin());
        }
    }

    // False when a band could not have its sums (its rows are then left as they were).
    bool run() {
        // A thread pays for itself above about a quarter of a megapixel.
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        const int bands =
            int(std::clamp<std::int64_t>(std::int64_t(rows_) * columns_ / (1 << 18), 1, std::min(8u, hardware)));
        if (bands == 1)
            return averageBand(0, rows_);
        std::vector<std::thread> helpers;
        helpers.reserve(std::size_t(bands - 1));
        std::atomic<bool> failed = false;
        int next = 1;
        try {
            for (; next < bands; ++next)
                helpers.emplace_back([this, next, bands, &failed] {
                    if (!averageBand(rows_ * next / bands, rows_ * (next + 1) / bands))
                        failed = true;
                });
        } catch (const std::system_error&) {
            if (!averageBand(rows_ * next / bands, rows_))  // no more threads to be had: the rest here
                failed = true;
        }
        if (!averageBand(0, rows_ / bands))
            failed = true;
        for (std::thread& t : helpers)
            t.join();
        return !failed;
    }

private:
    struct Band {
        std::vector<ColumnSum> columnSums;  // a span's image rows, column by column
        std::vector<Sum> running;           // sums of the columns before each
        std::vector<std::uint8_t> expanded; // a palette row as blue, green, red
        std::vector<Sum> sums;              // a device row's span sums, plane by plane
    };

    // Each band has its sums in its own thread, so that the threads start at once.
    bool averageBand(int firstRow, int endRow) const {
        Band band;
        try {
            band.columnSums.resize(std::size_t(width_) * 3);
            band.running.resize(std::size_t(width_ + 1) * 3);
            band.expanded.resize(image_.table ? std::size_t(width_) * 3 : 0);
            band.sums.resize(std::size_t(columns_) * 3);
        } catch (const std::bad_alloc&) {
            return false;
        }
        averageRows(firstRow, endRow, band);
        return true;
    }

    void averageRows(int firstRow, int endRow, Band& band) const {
        // Locals, not members: the stores into the sums could otherwise alias them, and every
        // pass of the loops would load them again.
        const std::size_t n = std::size_t(width_) * 3, columns = std::size_t(columns_);
        const std::int32_t* from = from_.data();
        const std::int32_t* to = to_.data();
        const Sum* running = band.running.data();
        for (int j = firstRow; j < endRow; ++j) {
            // A span's sum is the difference of two running sums: no loop over its width.
            const int top = y0_[std::size_t(j)], spanRows = y1_[std::size_t(j)] - top;
            Sum* sum = band.running.data() + 3;
            if (!image_.table && spanRows <= 2) {
                // One or two true-colour rows (reductions down to a half): summed as they run.
                const std::uint8_t* a = image_.row(top) + 3 * std::size_t(left_);
                const std::uint8_t* b = spanRows == 2 ? a - image_.stride : nullptr;
                if (b)
                    for (std::size_t k = 0; k < n; ++k)
                        sum[k] = sum[std::ptrdiff_t(k) - 3] + a[k] + b[k];
                else
                    for (std::size_t k = 0; k < n; ++k)
                        sum[k] = sum[std::ptrdiff_t(k) - 3] + a[k];
            } else {
                std::fill(band.columnSums.begin(), band.columnSums.end(), ColumnSum(0));
                for (int y = top; y < top + spanRows; ++y)
                    addRow(image_.row(y), band);
                for (std::size_t k = 0; k < n; ++k)
                    sum[k] = sum[std::ptrdiff_t(k) - 3] + band.columnSums[k];
            }
            Sum* sums = band.sums.data();
            for (std::size_t i = 0; i < columns; ++i) {
                const Sum* a = running + from[i];
                const Sum* e = running + to[i];
                sums[i] = e[2] - a[2];
                sums[columns + i] = e[1] - a[1];
                sums[2 * columns + i] = e[0] - a[0];
            }
            pack(sums, scales_[std::size_t(scaleOf_[std::size_t(j)])].data(), int(columns), out_ + columns * std::size_t(j));
        }
    }

    // Adds one image row's pixels from column left on to the column sums.
    void addRow(const std::uint8_t* row, Band& band) const {
        const int left = left_, width = width_;
        const std::uint8_t* p = row + 3 * std::size_t(left);
        if (const RGBQuad* table = image_.table) {
            std::uint8_t* expanded = band.expanded.data();
            for (int x = 0; x < width; ++x) {
                const RGBQuad& c = table[row[left + x]];
                expanded[3 * x] = c.blue, expanded[3 * x + 1] = c.green, expanded[3 * x + 2] = c.red;
            }
            p = expanded;
        }
        ColumnSum* columnSums = band.columnSums.data();
        const std::size_t n = std::size_t(width) * 3;
        for (std::size_t k = 0; k < n; ++k)
            columnSums[k] = ColumnSum(columnSums[k] + p[k]);
    }

    // The averages of one device row into its pixels; plain loops over planes, so that the
    // compiler can take several pixels at once.
    static void pack(const Sum* sums, const float* scale, int columns, std::uint32_t* line) {
        const Sum *r = sums, *g = sums + columns, *b = sums + 2 * columns;
        for (int i = 0; i < columns; ++i) {
            const auto red = std::uint32_t(std::int32_t(float(r[i]) * scale[i] + 0.5f));
            const auto green = std::uint32_t(std::int32_t(float(g[i]) * scale[i] + 0.5f));
            const auto blue = std::uint32_t(std::int32_t(float(b[i]) * scale[i] + 0.5f));
            line[i] = opaque(red, green, blue);
        }
    }

    const ImageRows image_;
    const std::vector<int>& y0_;
    const std::vector<int>& y1_;
    std::uint32_t* out_;
    const int rows_, columns_;
    const int left_, width_;  // the image columns beneath the rectangle
    std::vector<std::int32_t> from_, to_;
    std::vector<std::vector<float>> scales_;
    std::vector<int> scaleOf_;
};

bool average(const ImageRows& image, const std::vector<int>& x0, const std::vector<int>& x1, const std::vector<int>& y0,
             const std::vector<int>& y1, std::uint32_t* out) {
    int tallest = 0;
    for (std::size_t j = 0; j < y0.size(); ++j)
        tallest = std::max(tallest, y1[j] - y0[j]);
    // 16-bit column sums hold 257 rows of 255, and a row of them stays within 32 bits.
    static_assert(std::int64_t(kMaxSide) * 257 * 255 <= std::numeric_limits<std::int32_t>::max());
    if (tallest <= 257)
        return Averager<std::uint16_t, std::int32_t>(image, x0, x1, y0, y1, out).run();
    return Averager<std::uint32_t, std::int64_t>(image, x0, x1, y0, y1, out).run();
}
}  // namespace

ScaleAxis ScaleAxis::byZoom(int origin, int side, double zoom) {
    return ScaleAxis(origin, side, floorDiv(side * zoom), zoom);
}

ScaleAxis ScaleAxis::toSize(int origin, int side, int deviceSide) { return ScaleAxis(origin, side, deviceSide, 0); }

void ScaleAxis::covered(int d, int& first, int& last) const {
    const int offset = d - origin_;
    int a, b;
    if (zoom_ > 0) {
        a = floorDiv(offset / zoom_);
        b = zoom_ >= 1 ? a + 1 : floorDiv((offset + 1) / zoom_);
    } else {
        // Whole numbers: a device pixel's edges fall at offset * side / deviceSide image pixels.
        const std::int64_t over = std::max(deviceSide_, 1);
        a = int(std::int64_t(offset) * side_ / over);
        b = int(std::int64_t(offset + 1) * side_ / over);
    }
    first = std::clamp(a, 0, side_ - 1);
    last = std::clamp(std::max(b, first + 1), 1, side_);
}

bool ViewScaler::scale(const DIBImage& image, const ScaleAxis& x, const ScaleAxis& y, const DeviceRect& paint) {
    placed_ = {};
    if (image.IsEmpty() || x.side() != image.Width() || y.side() != image.Height() || x.side() <= 0 || y.side() <= 0)
        return false;
    const int left = std::max(x.origin(), paint.left), top = std::max(y.origin(), paint.top);
    const int right = std::min(x.origin() + x.deviceSide(), paint.left + paint.width);
    const int bottom = std::min(y.origin() + y.deviceSide(), paint.top + paint.height);
    if (right <= left || bottom <= top)
        return false;
    const DeviceRect shown{left, top, right - left, bottom - top};
    try {
        spansOf(x, shown.left, shown.width, x0_, x1_);
        spansOf(y, shown.top, shown.height, y0_, y1_);
        // The buffer only grows: a new one of a whole screen's size each frame costs its page
        // faults, and more so with several threads.
        const std::size_t count = std::size_t(shown.width) * std::size_t(shown.height);
        if (pixels_.size() < count)
            pixels_.resize(count);
        const ImageRows rows = rowsOf(image);
        if (allSinglePixels(x0_, x1_) && allSinglePixels(y0_, y1_))
            copyNearest(rows, x0_, y0_, pixels_.data());
        else if (!average(rows, x0_, x1_, y0_, y1_, pixels_.data()))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    placed_ = shown;
    return true;
}
