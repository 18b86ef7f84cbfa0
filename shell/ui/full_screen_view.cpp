/*
 * Paints one picture on a black window and turns keys, clicks and the loss of activation into
 * signals. The view neither closes itself nor changes the picture, so the receiver of a signal has
 * to act on it. The picture is held by reference and must outlive the view. Each paint works out
 * the picture's place again from the window's current size, then draws its rows directly or
 * through the scaler.
 */
#include "shell/ui/full_screen_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "core/dibimage.h"
#include "formats/dispatch.h"
#include "platform/qt/image_paint.h"
#include "shell/ui/image_view.h"

FullScreenView::FullScreenView(const DIBImage& image, QScreen* screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), image_(image) {
    setObjectName("VedadUzed");
    // Qt erases nothing beneath an opaque widget, so paintEvent has to cover the whole exposed
    // area itself, hence its black fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    if (screen)
        setGeometry(screen->geometry());
}

QRect FullScreenView::pictureRect(int w, int h, QSize screen) {
    // Large images are fitted to the screen; small ones keep their size.
    if (w > screen.width() || h > screen.height())
        fitWithin(w, h, screen.width(), screen.height(), w, h);
    // An 800 x 600 picture on a 1920 x 1080 screen lands at (560, 240); an odd leftover pixel goes
    // to the right or the bottom.
    return QRect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
}

void FullScreenView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (image_.IsEmpty())
        return;
    const QRect target = pictureRect(image_.Width(), image_.Height(), size());
    // At its own size the picture needs no scaling, so its rows are drawn one to one.
    if (target.width() == image_.Width() && target.height() == image_.Height()) {
        paintImageRows(painter, image_, target.topLeft(), event->rect());
        return;
    }
    paintImageInto(painter, image_, target, event->rect(), scaler_, true);
}

void FullScreenView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: emit leaveRequested(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: emit nextRequested(); break;
    case Qt::Key_Space: emit folderStepRequested(1); break;
    case Qt::Key_Backspace: emit folderStepRequested(-1); break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void FullScreenView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        emit nextRequested();
    else
        emit leaveRequested();
}

void FullScreenView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Once it has had the focus, losing it to another window ends the view.
    if (isActiveWindow())
        wasActive_ = true;
    else if (wasActive_)
        emit leaveRequested();
}
