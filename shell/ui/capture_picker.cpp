/*
 * Shows a screen picture in a topmost window and blocks in its own event loop until a mouse or
 * keyboard handler sets a flag. The handlers collect points in widget co-ordinates, and run turns
 * them into global ones for the caller.
 */
#include "shell/ui/capture_picker.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CapturePicker::CapturePicker(const QPixmap& screen, const QRect& geometry, bool area)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      screen_(screen), area_(area) {
    setObjectName("capturePicker");
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The picking cursor: a hand for a window, a crosshair for an area.
    setCursor(area ? Qt::CrossCursor : Qt::PointingHandCursor);
    setGeometry(geometry);
}

bool CapturePicker::run(QPoint& first, QPoint& second) {
    show();
    raise();
    activateWindow();
    // Qt lets only a visible widget grab the mouse, so this must follow show.
    grabMouse();
    grabKeyboard();
    QEventLoop loop;
    while (!done_ && !cancelled_)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    releaseKeyboard();
    releaseMouse();
    hide();
    first = mapToGlobal(first_);
    second = mapToGlobal(second_);
    return !cancelled_;
}

void CapturePicker::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Each repaint restores the picture first, which wipes the old outline before the XOR draws a
    // new one.
    painter.drawPixmap(event->rect(), screen_, event->rect());
    if (area_ && down_) {
        // An outline that inverts what is under it, as the rubber rectangle always did.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QColor(255, 255, 255));
        painter.drawRect(QRect(first_, second_).normalized());
    }
}

void CapturePicker::mousePressEvent(QMouseEvent* event) {
    down_ = true;
    first_ = second_ = event->position().toPoint();
    update();
}

void CapturePicker::mouseMoveEvent(QMouseEvent* event) {
    if (!down_ || !area_)
        return;
    second_ = event->position().toPoint();
    update();
}

void CapturePicker::mouseReleaseEvent(QMouseEvent* event) {
    if (!down_)
        return;
    down_ = false;
    second_ = event->position().toPoint();
    // A window pick uses the release point for both ends, so the button may be pressed elsewhere
    // and dragged to the target.
    if (!area_)
        first_ = second_;
    done_ = true;
}

void CapturePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        cancelled_ = true;
}
