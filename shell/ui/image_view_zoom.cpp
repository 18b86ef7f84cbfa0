// The zoomed view: scroll positions in device pixels over the image scaled by the zoom, the
// mapping between viewport points and window pixels (what the selection works in), and the
// painting of only the exposed part of the image, scaled straight from its block.
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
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

// Adds the pixels of one image row under each device column to that column's sums (red,
// green, blue), for true-colour rows or palette rows.
template <bool TrueColor>
static void addRowSpans(const std::uint8_t* row, const RGBQuad* table, const int* x0, const int* x1, int columns,
                        std::uint32_t* sums) {
    for (int i = 0; i < columns; ++i, sums += 3) {
        std::uint32_t r = 0, g = 0, b = 0;
        for (int x = x0[i]; x < x1[i]; ++x) {
            if constexpr (TrueColor) {
                const std::uint8_t* p = row + 3 * std::size_t(x);
                r += p[2], g += p[1], b += p[0];
            } else {
                const RGBQuad& c = table[row[x]];
                r += c.red, g += c.green, b += c.blue;
            }
        }
        sums[0] += r, sums[1] += g, sums[2] += b;
    }
}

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
    QImage out(shown.size(), QImage::Format_RGB32);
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
    // Averages: a span covers at most ceil(1 / zoom) + 1 pixels each way, so the reciprocals of
    // the pixel counts come from a small table.
    const int widest = int(std::ceil(1 / zoom)) + 1;
    std::vector<float> inverse(std::size_t(widest * widest) + 1, 0.f);
    for (std::size_t n = 1; n < inverse.size(); ++n)
        inverse[n] = 1.f / float(n);
    std::vector<std::uint32_t> sums(std::size_t(shown.width()) * 3);
    for (int j = 0; j < shown.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(j));
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = y0[std::size_t(j)]; y < y1[std::size_t(j)]; ++y) {
            const std::uint8_t* row = bits + std::uint64_t(h - 1 - y) * stride;
            if (trueColor)
                addRowSpans<true>(row, table, x0.data(), x1.data(), shown.width(), sums.data());
            else
                addRowSpans<false>(row, table, x0.data(), x1.data(), shown.width(), sums.data());
        }
        const int rows = y1[std::size_t(j)] - y0[std::size_t(j)];
        for (int i = 0; i < shown.width(); ++i) {
            const float inv = inverse[std::size_t(rows * (x1[std::size_t(i)] - x0[std::size_t(i)]))];
            const std::uint32_t* sum = &sums[3 * std::size_t(i)];
            line[i] = qRgb(int(float(sum[0]) * inv + 0.5f), int(float(sum[1]) * inv + 0.5f), int(float(sum[2]) * inv + 0.5f));
        }
    }
    painter.drawImage(shown.topLeft(), out);
}
