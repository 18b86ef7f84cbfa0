// Quick scrolling of the view: a wheel notch moves a tenth of the client area (sideways with
// Shift), and the middle button drags the picture. The arrow keys keep their one-pixel steps.
#include <algorithm>

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/dibimage.h"
#include "shell/ui/image_view.h"
#include "shell/zoom.h"

namespace {
constexpr int kNotch = 120;        // angle delta of one wheel notch, in eighths of a degree
constexpr int kNotchFraction = 10;  // a notch scrolls this fraction of the client area
}  // namespace

void ImageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl + wheel zooms about the pointer, one step a notch.
        wheelRest_ += QPoint(0, event->angleDelta().y());
        const int notches = wheelRest_.y() / kNotch;
        wheelRest_.setY(wheelRest_.y() - notches * kNotch);
        double z = zoom_;
        for (int i = 0; i < std::abs(notches); ++i)
            z = notches > 0 ? zoomStepIn(z) : zoomStepOut(z);
        if (notches != 0 && !image_.IsEmpty()) {
            fit_ = false;
            applyZoom(z, event->position());
        }
        event->accept();
        return;
    }
    QPoint delta = event->angleDelta();
    // Shift turns the vertical wheel sideways (some systems have already swapped the axes).
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    wheelRest_ += delta;
    const int notchesX = wheelRest_.x() / kNotch, notchesY = wheelRest_.y() / kNotch;
    wheelRest_ -= QPoint(notchesX * kNotch, notchesY * kNotch);
    const QSize client = viewport()->size();
    const int stepX = std::max(1, client.width() / kNotchFraction);
    const int stepY = std::max(1, client.height() / kNotchFraction);
    // Turning the wheel away from the user shows what lies above (or to the left).
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - notchesX * stepX);
    verticalScrollBar()->setValue(verticalScrollBar()->value() - notchesY * stepY);
    event->accept();
}

bool ImageView::panEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::MiddleButton)
            return false;
        panning_ = true;
        panFrom_ = at;
        panScroll_ = scrollPosition();
        viewport()->setCursor(Qt::ClosedHandCursor);
        return true;
    case QEvent::MouseMove:
        if (!panning_)
            return false;
        horizontalScrollBar()->setValue(panScroll_.x() - (at.x() - panFrom_.x()));
        verticalScrollBar()->setValue(panScroll_.y() - (at.y() - panFrom_.y()));
        return true;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::MiddleButton || !panning_)
            return panning_;
        panning_ = false;
        viewport()->setCursor(Qt::CrossCursor);
        return true;
    default:
        return false;
    }
}
