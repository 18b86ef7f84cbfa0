/*
 * Shows the image in a scroll area and keeps the scroll state in the two scroll bars, which the
 * commands, the mouse and the zoom code all move. A paint divides the exposed rectangle into
 * image, floating area and surround, and draws the selection frame over the image part. Painting
 * at zoom 1 goes through paintImageRows, other zooms through paintImageZoomed. The image and the
 * engine are held by reference and must outlive the view.
 */
#include "shell/ui/image_view.h"

#include "platform/qt/display_profile.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "core/dibimage.h"
#include "formats/dispatch.h"
#include "platform/qt/display_profile.h"
#include "platform/qt/image_paint.h"
#include "shell/command_table.h"
#include "shell/ui/selection_view.h"

ImageView::ImageView(DIBImage& image, const Engine& engine, QWidget* parent)
    : QAbstractScrollArea(parent), image_(image), engine_(engine) {
    setObjectName("imageView");
    setFrameShape(QFrame::NoFrame);
    // With the background left unerased, paintEvent must cover each exposed pixel, with either the
    // picture or the surround colour.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Over the image the pointer is a thin crosshair, as for marking an area.
    viewport()->setCursor(Qt::CrossCursor);
    showScrollBars(true);
    // A tiny image gets a tiny client area, not the scroll area's usual minimum.
    setMinimumSize(1, 1);
}

void ImageView::showScrollBars(bool shown) {
    barsShown_ = shown;
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

// The arguments count only at zoom 1. While a zoom holds for an image of unchanged size, the
// ranges are worked out from the zoom instead; an image of another size drops the zoom first and
// then takes the arguments.
void ImageView::setScrollState(int rangeX, int rangeY, int pageX, int pageY) {
    if (zoom_ != 1 && zoomedImageSize_ != QSize(image_.Width(), image_.Height())) {
        zoom_ = 1;
        fit_ = false;
        if (onZoomChanged)
            onZoomChanged();
    }
    if (zoom_ != 1) {
        if (fit_)
            fitToWindow();
        else
            updateZoomedRanges();
        return;
    }
    // Going to 0 first means the new ranges, which start at 0, have no old position to clamp.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setRange(0, rangeX);
    verticalScrollBar()->setRange(0, rangeY);
    // The raw page sizes are kept for scrollByCommand, so a page of 0 moves nothing there although
    // the bar's own page step is at least 1.
    pageX_ = pageX;
    pageY_ = pageY;
    horizontalScrollBar()->setPageStep(std::max(1, pageX));
    verticalScrollBar()->setPageStep(std::max(1, pageY));
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
}

int ImageView::rangeX() const { return horizontalScrollBar()->maximum(); }
int ImageView::rangeY() const { return verticalScrollBar()->maximum(); }

QPoint ImageView::scrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// No bounds are checked here because setValue clamps to the bar's range; a value that really
// changes leads to scrollContentsBy.
void ImageView::scrollByCommand(int command) {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    switch (command) {
    case kCmdPageUp: v->setValue(v->value() - pageY_); break;
    case kCmdPageDown: v->setValue(v->value() + pageY_); break;
    case kCmdPageLeft: h->setValue(h->value() - pageX_); break;
    case kCmdPageRight: h->setValue(h->value() + pageX_); break;
    case kCmdLineUp: v->setValue(v->value() - 1); break;
    case kCmdLineDown: v->setValue(v->value() + 1); break;
    case kCmdLineLeft: h->setValue(h->value() - 1); break;
    case kCmdLineRight: h->setValue(h->value() + 1); break;
    default: break;
    }
}

void ImageView::scrollContentsBy(int dx, int dy) {
    // Moves the pixels already shown; only the uncovered strip is painted. A frame is clamped
    // to the image's shown part, so with one the whole client area is painted again.
    if ((selection_ && selection_->selection().exists()) || zoom_ != 1)
        viewport()->update();
    else
        viewport()->scroll(dx, dy);
}

void ImageView::keyPressEvent(QKeyEvent* event) {
    // The keys are the window's accelerators; the area's own key scrolling would double them.
    event->ignore();
}

void ImageView::paintEvent(QPaintEvent* event) {
    if (!painting_)
        return;
    QPainter painter(viewport());
    const QRect paintRect = event->rect();
    // Starts as the whole exposed area and loses the image part below, so with an empty or loading
    // image everything turns grey.
    QRegion surround(paintRect);
    if (!image_.IsEmpty() && fileIoState(engine_, image_) != IoState::Loading) {
        const QPoint origin = -scrollPosition();
        // toDevice adds back the imageScroll subtracted here, so rounding cancels out: at zoom 2
        // and scroll 51, imageScroll is 25 and the left edge is (-25 + 25) * 2 - 51 = -51.
        const QRect visible = toDevice(QRect(-imageScroll(), QSize(image_.Width(), image_.Height())));
        const QRect shown = visible & paintRect;
        QRegion imagePart(shown);
        const Selection* area = selection_ ? &selection_->selection() : nullptr;
        // A detached area has its own image, drawn separately at its current place; during
        // RepaintingArea the image beneath is painted whole instead.
        const bool floating = area && area->isDetached() && area_ && !area_->IsEmpty() &&
                              area->state() != SelectionState::RepaintingArea;
        const auto areaRect = [&] {
            // The box gives only the position; the size comes from the area's own image.
            const ::Box b = area->areaWindowBox();
            return toDevice(QRect(b.left, b.top, area_->Width(), area_->Height()));
        };
        if (floating)
            imagePart -= areaRect();  // the image beneath the floating area is not drawn
        for (const QRect& r : imagePart) {
            if (zoom_ == 1)
                paintImageRows(painter, image_, origin, r);
            else
                paintImageZoomed(painter, image_, visible.topLeft(), zoom_, r, scaler_);
        }
        if (floating) {
            const QRect a = areaRect();
            if (zoom_ == 1)
                paintImageRows(painter, *area_, a.topLeft(), shown & visible);
            else
                paintImageZoomed(painter, *area_, a.topLeft(), zoom_, shown & visible, scaler_);
        }
        // The frame comes after the floating area so that it lies on top of it.
        if (selection_)
            paintSelection(painter, paintRect, shown);
        surround -= shown;
        if (onFirstImagePaint && !shown.isEmpty()) {
            // The callback is moved out and cleared before it runs, so a paint it sets off cannot
            // report twice and a new callback it installs is not wiped.
            auto report = std::move(onFirstImagePaint);
            onFirstImagePaint = nullptr;
            report();
        }
    }
    // Around the image the client area is light grey, whatever the background option says.
    for (const QRect& r : surround)
        painter.fillRect(r, surroundColor());
}

void paintImageRows(QPainter& painter, const DIBImage& image, QPoint origin, const QRect& paintRect) {
    const int w = image.Width(), h = image.Height();
    const QRect shown = QRect(origin, QSize(w, h)) & paintRect;
    if (shown.isEmpty())
        return;
    if (!displayHasProfile()) {
        drawBlockRows(painter, image, shown.translated(-origin), shown.topLeft());
        return;
    }
    // The block's rows, bottom-up, drawn through a vertical flip.
    const QRect source(shown.left() - origin.x(), h - 1 - (shown.bottom() - origin.y()), shown.width(), shown.height());
    painter.save();
    // Block row y has its upper edge at origin.y + h - y after the flip. With h = 100 and origin.y
    // = 0, shown rows 10 to 29 are block rows 70 to 89, and these land back on 10 to 29.
    painter.setTransform(QTransform(1, 0, 0, -1, origin.x(), origin.y() + h), true);
    const QRect at(source.left(), source.top(), source.width(), source.height());
    // Only the exposed piece is copied, so the colour conversion does not run over the whole image
    // at each paint.
    painter.drawImage(at, toDisplayColors(blockPicture(image).copy(source)));
    painter.restore();
}
