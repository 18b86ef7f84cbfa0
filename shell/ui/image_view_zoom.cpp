// The zoomed view: scroll positions in device pixels over the image scaled by the zoom, the
// mapping between viewport points and window pixels (what the selection works in), and the
// painting of only the exposed part of the image, scaled by the engine straight from its block.
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/dibimage.h"
#include "platform/qt/image_paint.h"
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

// A fitted picture smaller than the client area in one direction stands in its middle.
QPoint ImageView::fitMargin() const {
    if (!fit_ || zoom_ == 1)
        return {};
    const QSize client = viewport()->size();
    const int shownW = floorDiv(image_.Width() * zoom_), shownH = floorDiv(image_.Height() * zoom_);
    return {std::max(0, (client.width() - shownW) / 2), std::max(0, (client.height() - shownH) / 2)};
}

QPoint ImageView::toWindowPixels(QPoint device) const {
    if (zoom_ == 1)
        return device;
    device -= fitMargin();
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
    return QRect(left, top, right - left, bottom - top).translated(fitMargin());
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

void ImageView::forgetZoom() {
    const bool changed = zoom_ != 1;
    zoom_ = 1;
    fit_ = false;
    if (changed && onZoomChanged)
        onZoomChanged();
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

void paintImageZoomed(QPainter& painter, const DIBImage& image, QPoint origin, double zoom, const QRect& paintRect,
                      ViewScaler& scaler) {
    paintScaled(painter, image, ScaleAxis::byZoom(origin.x(), image.Width(), zoom),
                ScaleAxis::byZoom(origin.y(), image.Height(), zoom), paintRect, scaler, true);
}
