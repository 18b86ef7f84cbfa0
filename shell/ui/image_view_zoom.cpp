// The zoomed view: scroll positions in device pixels over the image scaled by the zoom, the
// mapping between viewport points and window pixels (what the selection works in), and the
// painting of only the exposed part of the image, scaled straight from its block.
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include "core/dibimage.h"
#include "shell/ui/image_view.h"
#include "shell/zoom.h"

namespace {
int floorDiv(double v) { return int(std::floor(v)); }
}  // namespace

QPoint ImageView::imageScroll() const {
    const QPoint s = scrollPosition();
    if (zoom_ == 1)
        return s;
    return {floorDiv(s.x() / zoom_), floorDiv(s.y() / zoom_)};
}

QPoint ImageView::toWindowPixels(QPoint device) const {
    if (zoom_ == 1)
        return device;
    const QPoint s = scrollPosition();
    return QPoint(floorDiv((device.x() + s.x()) / zoom_), floorDiv((device.y() + s.y()) / zoom_)) - imageScroll();
}

QRect ImageView::toDevice(const QRect& r) const {
    if (zoom_ == 1)
        return r;
    const QPoint s = scrollPosition(), i = imageScroll();
    const int left = floorDiv((r.left() + i.x()) * zoom_) - s.x();
    const int top = floorDiv((r.top() + i.y()) * zoom_) - s.y();
    const int right = floorDiv((r.left() + r.width() + i.x()) * zoom_) - s.x();
    const int bottom = floorDiv((r.top() + r.height() + i.y()) * zoom_) - s.y();
    return QRect(left, top, right - left, bottom - top);
}

void ImageView::setZoom(double zoom) {
    fit_ = false;
    applyZoom(std::clamp(zoom, kMinZoom, kMaxZoom), QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void ImageView::fitToWindow() {
    const double z = fitZoom(image_.Width(), image_.Height(), viewport()->width(), viewport()->height());
    fit_ = true;
    applyZoom(z, QPointF(0, 0));
}

// Keeps the image point under keepAt where it is, as far as the scroll ranges allow.
void ImageView::applyZoom(double zoom, QPointF keepAt) {
    const QPoint s = scrollPosition();
    const QPointF imagePoint((keepAt.x() + s.x()) / zoom_, (keepAt.y() + s.y()) / zoom_);
    const bool changed = zoom != zoom_;
    zoom_ = zoom;
    zoomedImageSize_ = QSize(image_.Width(), image_.Height());
    updateZoomedRanges();
    horizontalScrollBar()->setValue(int(std::lround(imagePoint.x() * zoom_ - keepAt.x())));
    verticalScrollBar()->setValue(int(std::lround(imagePoint.y() * zoom_ - keepAt.y())));
    viewport()->update();
    if (changed && onZoomChanged)
        onZoomChanged();
}

void ImageView::updateZoomedRanges() {
    const QSize client = viewport()->size();
    const int shownW = floorDiv(image_.Width() * zoom_), shownH = floorDiv(image_.Height() * zoom_);
    horizontalScrollBar()->setRange(0, std::max(0, shownW - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, shownH - client.height()));
    pageX_ = client.width() / 4;
    pageY_ = client.height() / 4;
    horizontalScrollBar()->setPageStep(std::max(1, pageX_));
    verticalScrollBar()->setPageStep(std::max(1, pageY_));
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (fit_)
        fitToWindow();
    else if (zoom_ != 1)
        updateZoomedRanges();
}

// Each device column and row of the exposed rectangle takes the image pixels [first, last)
// beneath it: one (the nearest) when enlarged, all those it covers when reduced.
static void coveredSpans(int deviceFirst, int count, int origin, double zoom, int limit, std::vector<int>& first,
                         std::vector<int>& last) {
    first.resize(std::size_t(count));
    last.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const int d = deviceFirst + i - origin;
        int a = floorDiv(d / zoom);
        int b = zoom >= 1 ? a + 1 : floorDiv((d + 1) / zoom);
        a = std::clamp(a, 0, limit - 1);
        b = std::clamp(std::max(b, a + 1), 1, limit);
        first[std::size_t(i)] = a;
        last[std::size_t(i)] = b;
    }
}

// The reduced picture: each device pixel is the average of the image pixels its spans cover.
// A device row adds the image rows beneath it column by column (in the image's own blue,
// green, red order) into running sums along the row, so a device column's span costs one
// difference whatever its width; the average is taken with the reciprocal of the pixel count,
// rounded to nearest. Bands of device rows go to threads of their own when the rectangle is
// large; they only read the image and each writes its own rows.
struct AverageJob {
    const std::uint8_t* bits;
    std::uint64_t stride;
    int height;
    const RGBQuad* table;  // null for true-colour rows
    const std::vector<int>& x0;
    const std::vector<int>& x1;
    const std::vector<int>& y0;
    const std::vector<int>& y1;
    double zoom;
    std::uint8_t* out;
    qsizetype outStride;

    void run() const {
        const int rows = int(y0.size()), columns = int(x0.size());
        // A thread pays for itself above about a quarter of a megapixel.
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        const int bands = int(std::clamp<std::int64_t>(std::int64_t(rows) * columns / (1 << 18), 1, std::min(8u, hardware)));
        if (bands == 1) {
            averageRows(0, rows);
            return;
        }
        std::vector<std::thread> helpers;
        int band = 1;
        try {
            for (; band < bands; ++band)
                helpers.emplace_back([this, band, bands, rows] { averageRows(rows * band / bands, rows * (band + 1) / bands); });
        } catch (const std::system_error&) {
            averageRows(rows * band / bands, rows);  // no more threads to be had: the rest here
        }
        averageRows(0, rows / bands);
        for (std::thread& t : helpers)
            t.join();
    }

    void averageRows(int firstRow, int endRow) const {
        const int columns = int(x0.size());
        const int left = x0.front(), width = x1.back() - left;
        // A span covers at most ceil(1 / zoom) + 1 pixels each way, so the reciprocals of the
        // pixel counts come from a small table.
        const int widest = int(std::ceil(1 / zoom)) + 1;
        std::vector<float> inverse(std::size_t(widest * widest) + 1, 0.f);
        for (std::size_t n = 1; n < inverse.size(); ++n)
            inverse[n] = 1.f / float(n);
        // Where each device column's span starts and ends among the running sums.
        std::vector<std::int32_t> from(static_cast<std::size_t>(columns)), to(static_cast<std::size_t>(columns)),
            spanColumns(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            from[std::size_t(i)] = 3 * (x0[std::size_t(i)] - left);
            to[std::size_t(i)] = 3 * (x1[std::size_t(i)] - left);
            spanColumns[std::size_t(i)] = x1[std::size_t(i)] - x0[std::size_t(i)];
        }
        std::vector<std::uint16_t> columnSums(std::size_t(width) * 3);  // at most 17 rows of 255
        std::vector<std::int32_t> running(std::size_t(width + 1) * 3);  // sums of the columns before each
        std::vector<std::uint8_t> expanded(table ? std::size_t(width) * 3 : 0);
        std::vector<std::int32_t> sums(std::size_t(columns) * 3);
        // The reciprocals for each device column, by how many image rows the device row covers.
        std::vector<std::vector<float>> scales(std::size_t(widest) + 1);
        for (int j = firstRow; j < endRow; ++j) {
            // A span's sum is the difference of two running sums: no loop over its width.
            const int spanRows = y1[std::size_t(j)] - y0[std::size_t(j)];
            const std::size_t n = std::size_t(width) * 3;
            std::int32_t* sum = running.data() + 3;
            if (!table && spanRows <= 2) {
                // One or two true-colour rows (reductions down to a half): summed as they run.
                const std::uint8_t* a = bits + std::uint64_t(height - 1 - y0[std::size_t(j)]) * stride + 3 * std::size_t(left);
                const std::uint8_t* b = spanRows == 2 ? a - stride : nullptr;
                if (b)
                    for (std::size_t k = 0; k < n; ++k)
                        sum[k] = sum[std::ptrdiff_t(k) - 3] + a[k] + b[k];
                else
                    for (std::size_t k = 0; k < n; ++k)
                        sum[k] = sum[std::ptrdiff_t(k) - 3] + a[k];
            } else {
                std::fill(columnSums.begin(), columnSums.end(), std::uint16_t(0));
                for (int y = y0[std::size_t(j)]; y < y1[std::size_t(j)]; ++y)
                    addRow(bits + std::uint64_t(height - 1 - y) * stride, left, width, expanded.data(), columnSums.data());
                for (std::size_t k = 0; k < n; ++k)
                    sum[k] = sum[std::ptrdiff_t(k) - 3] + columnSums[k];
            }
            for (int i = 0; i < columns; ++i) {
                const std::int32_t* a = &running[std::size_t(from[std::size_t(i)])];
                const std::int32_t* e = &running[std::size_t(to[std::size_t(i)])];
                sums[std::size_t(i)] = e[2] - a[2];
                sums[std::size_t(columns + i)] = e[1] - a[1];
                sums[std::size_t(2 * columns + i)] = e[0] - a[0];
            }
            std::vector<float>& scale = scales[std::size_t(spanRows)];
            if (scale.empty())
                for (int i = 0; i < columns; ++i)
                    scale.push_back(inverse[std::size_t(spanRows * spanColumns[std::size_t(i)])]);
            pack(sums.data(), scale.data(), columns, reinterpret_cast<QRgb*>(out + outStride * j));
        }
    }

    // Adds one image row's pixels from column left on to the column sums.
    void addRow(const std::uint8_t* row, int left, int width, std::uint8_t* expanded, std::uint16_t* columnSums) const {
        const std::uint8_t* p = row + 3 * std::size_t(left);
        if (table) {
            for (int x = 0; x < width; ++x) {
                const RGBQuad& c = table[row[left + x]];
                expanded[3 * x] = c.blue, expanded[3 * x + 1] = c.green, expanded[3 * x + 2] = c.red;
            }
            p = expanded;
        }
        const std::size_t n = std::size_t(width) * 3;
        for (std::size_t k = 0; k < n; ++k)
            columnSums[k] = std::uint16_t(columnSums[k] + p[k]);
    }

    // The averages of one device row into its pixels; plain loops over planes, so that the
    // compiler can take several pixels at once.
    static void pack(const std::int32_t* sums, const float* scale, int columns, QRgb* line) {
        const std::int32_t *r = sums, *g = sums + columns, *b = sums + 2 * columns;
        for (int i = 0; i < columns; ++i) {
            const auto red = std::uint32_t(std::int32_t(float(r[i]) * scale[i] + 0.5f));
            const auto green = std::uint32_t(std::int32_t(float(g[i]) * scale[i] + 0.5f));
            const auto blue = std::uint32_t(std::int32_t(float(b[i]) * scale[i] + 0.5f));
            line[i] = 0xff000000u | (red << 16) | (green << 8) | blue;
        }
    }
};

void paintImageZoomed(QPainter& painter, const DIBImage& image, QPoint origin, double zoom, const QRect& paintRect) {
    const int w = image.Width(), h = image.Height();
    const QRect shown = QRect(origin, QSize(floorDiv(w * zoom), floorDiv(h * zoom))) & paintRect;
    if (shown.isEmpty())
        return;
    const std::uint8_t* block = image.Handle().data();
    const auto* header = reinterpret_cast<const BitmapInfoHeader*>(block);
    const auto* table = reinterpret_cast<const RGBQuad*>(block + header->biSize);
    const std::uint8_t* bits = block + header->biSize + kColorAreaBytes;
    const std::uint64_t stride = image.RowBytes();
    const bool trueColor = image.IsTrueColor();

    std::vector<int> x0, x1, y0, y1;
    coveredSpans(shown.left(), shown.width(), origin.x(), zoom, w, x0, x1);
    coveredSpans(shown.top(), shown.height(), origin.y(), zoom, h, y0, y1);
    // The scaled rectangle is written into a buffer kept from frame to frame: a new one of a
    // whole screen's size each frame costs its page faults, and more so with several threads.
    static std::vector<QRgb> scratch;
    scratch.resize(std::max(scratch.size(), std::size_t(shown.width()) * std::size_t(shown.height())));
    QImage out(reinterpret_cast<uchar*>(scratch.data()), shown.width(), shown.height(), qsizetype(shown.width()) * 4,
               QImage::Format_RGB32);
    auto pixel = [&](const std::uint8_t* row, int x) {
        if (trueColor) {
            const std::uint8_t* p = row + 3 * std::size_t(x);
            return qRgb(p[2], p[1], p[0]);
        }
        const RGBQuad& c = table[row[x]];
        return qRgb(c.red, c.green, c.blue);
    };
    if (zoom >= 1) {
        // Nearest pixels: a device row repeats the one above it while both show the same image row.
        for (int j = 0; j < shown.height(); ++j) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(j));
            if (j > 0 && y0[std::size_t(j)] == y0[std::size_t(j) - 1]) {
                std::copy_n(reinterpret_cast<const QRgb*>(out.constScanLine(j - 1)), shown.width(), line);
                continue;
            }
            const std::uint8_t* row = bits + std::uint64_t(h - 1 - y0[std::size_t(j)]) * stride;  // rows are stored bottom first
            for (int i = 0; i < shown.width(); ++i)
                line[i] = pixel(row, x0[std::size_t(i)]);
        }
        painter.drawImage(shown.topLeft(), out);
        return;
    }
    AverageJob job{bits, stride, h, trueColor ? nullptr : table, x0, x1, y0, y1, zoom, out.bits(), out.bytesPerLine()};
    job.run();
    painter.drawImage(shown.topLeft(), out);
}
