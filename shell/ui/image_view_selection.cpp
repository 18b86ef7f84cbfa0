// The selection area's side of the view: the mouse goes to the selection, the frame is
// painted with its pattern brushes over the pieces it names.
#include <QMouseEvent>
#include <QPainter>

#include "shell/ui/image_view.h"
#include "shell/ui/selection_view.h"

void ImageView::setSelection(ViewSelection* selection, const DIBImage* areaImage) {
    selection_ = selection;
    area_ = areaImage;
}

void ImageView::paintSelection(QPainter& painter, const QRect& paintRect, const QRect& shown) {
    const Selection& s = selection_->selection();
    if (!s.frameShown())
        return;
    const QBrush& brush = selection_->brush(s.brushIndex());
    for (const ::Box& b : s.windowPieces()) {
        const QRect piece = toDevice(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top)) & paintRect & shown;
        if (!piece.isEmpty())
            painter.fillRect(piece, brush);
    }
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && leftClickTaken && leftClickTaken())
        return;
    if (panEvent(event))
        return;
    if (!selection_ || (mouseAllowed && !mouseAllowed()))
        return;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const QPoint p = toWindowPixels(event->position().toPoint());
    // The left button moves the pixels of an area, the right one a copy.
    selection_->selection().press({p.x(), p.y()}, event->button() == Qt::LeftButton);
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (panEvent(event))
        return;
    if (!selection_)
        return;
    const QPoint p = toWindowPixels(event->position().toPoint());
    selection_->selection().move({p.x(), p.y()});
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (panEvent(event))
        return;
    if (!selection_ || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton))
        return;
    if (selection_->selection().buttonCount() > 0)
        selection_->selection().release();
}
