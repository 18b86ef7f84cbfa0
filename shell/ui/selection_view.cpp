/*
 * Joins a Selection to the ImageView that shows it, by implementing the SelectionView interface.
 * The constructor registers the object with the selection and the destructor withdraws it, so both
 * must outlive it. A timer drives the selection's tick, while the overrides supply geometry,
 * scrolling and painting. Changed rectangles gather in pending_ until updateNow or areaMoved
 * paints them at once.
 */
#include "shell/ui/selection_view.h"

#include <QCursor>
#include <QImage>
#include <QScrollBar>

#include "core/dibimage.h"
#include "shell/ui/desktop_app.h"
#include "shell/ui/image_view.h"

// Only the resource number is masked to 0 to 7; the colours go by the unmasked index, so callers
// should pass 0 to 7.
QBrush frameBrush(int index) {
    // A set bit of the pattern is white; a clear bit red for a frame, blue for a detached area.
    const QImage pattern(QStringLiteral(":/patterns/%1.pbm").arg(760 + (index & 7)));
    if (pattern.isNull() || pattern.size() != QSize(8, 8))
        return QBrush(index < 4 ? Qt::white : Qt::black);
    QImage brush(8, 8, QImage::Format_RGB32);
    const QRgb clear = index < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 248);
    // Qt loads a set PBM bit as black, so a grey value below 128 marks a set bit and turns white
    // here.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            brush.setPixel(x, y, qGray(pattern.pixel(x, y)) < 128 ? qRgb(255, 255, 255) : clear);
    return QBrush(brush);
}

ViewSelection::ViewSelection(Selection& selection, ImageView& view) : selection_(selection), view_(view) {
    // Must precede the brushes, whose patterns are read from Qt resources.
    initDesktopResources();
    for (int i = 0; i < 8; ++i)
        brushes_[i] = frameBrush(i);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] { selection_.tick(); });
    selection_.setView(this);
}

ViewSelection::~ViewSelection() { selection_.setView(nullptr); }

Point ViewSelection::scrollOffset() const {
    const QPoint p = view_.imageScroll();
    return {p.x(), p.y()};
}
// Divides by the zoom to get image pixels: 800 device pixels at zoom 2 give 400. The floor of 1
// keeps a tiny viewport from yielding zero.
int ViewSelection::clientWidth() const { return std::max(1, int(view_.viewport()->width() / view_.zoom())); }
int ViewSelection::clientHeight() const { return std::max(1, int(view_.viewport()->height() / view_.zoom())); }
bool ViewSelection::canScrollX() const { return view_.rangeX() > 0; }
bool ViewSelection::canScrollY() const { return view_.rangeY() > 0; }

// Half of a one-unit page would be 0 in integer division, so a step moves at least 1. The scroll
// bars clamp the result to their range.
void ViewSelection::scrollHalfPage(int stepX, int stepY) {
    QScrollBar* h = view_.horizontalScrollBar();
    QScrollBar* v = view_.verticalScrollBar();
    h->setValue(h->value() + stepX * std::max(1, view_.pageX() / 2));
    v->setValue(v->value() + stepY * std::max(1, view_.pageY() / 2));
}

// Right and bottom are exclusive: a box from 10 to 30 is 20 wide.
void ViewSelection::invalidate(const Box& b) {
    const QRect r = view_.toDevice(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top));
    if (r.isEmpty())
        return;
    pending_ += r;
    view_.viewport()->update(r);
}

void ViewSelection::updateNow() {
    if (pending_.isEmpty())
        return;
    // Cleared before painting, because repaint runs at once and anything invalidated meanwhile
    // must stay pending.
    const QRegion region = pending_;
    pending_ = QRegion();
    view_.viewport()->repaint(region);
}

QRect ViewSelection::imageShown() const {
    const DIBImage& image = view_.image();
    if (image.IsEmpty())
        return {};
    return view_.toDevice(QRect(-view_.imageScroll(), QSize(image.Width(), image.Height()))) & view_.viewport()->rect();
}

void ViewSelection::areaMoved(const Box& from, const Box& to) {
    // The area's pixels already on the screen move by the step; only the strips it uncovers
    // (the image again) and the strips it enters are painted.
    const QRect visible = imageShown();
    const QRect old = view_.toDevice(QRect(from.left, from.top, from.right - from.left, from.bottom - from.top)) & visible;
    const QRect now = view_.toDevice(QRect(to.left, to.top, to.right - to.left, to.bottom - to.top)) & visible;
    const QPoint step(to.left - from.left, to.top - from.top);
    // Holds the pixels that were visible before and still lie inside the old area after the move.
    // A 100-wide area moved right by 10 keeps 90 columns, starting at the tenth.
    const QRect kept = old & old.translated(step);
    // Zoomed, a step need not be whole device pixels: the area is painted again instead.
    if (kept.isEmpty() || view_.zoom() != 1) {
        SelectionView::areaMoved(from, to);
        return;
    }
    // The scroll is confined to the old rectangle, so the strip newly entered beyond it still has
    // to be painted.
    view_.viewport()->scroll(step.x(), step.y(), old);
    // The frame's old pieces lie outside the area and are painted in the same pass.
    const QRegion exposed = (QRegion(old) - kept) + (QRegion(now) - kept) + pending_;
    pending_ = QRegion();
    view_.viewport()->repaint(exposed);
}

Point ViewSelection::cursorPosition() const {
    const QPoint p = view_.toWindowPixels(view_.viewport()->mapFromGlobal(QCursor::pos()));
    return {p.x(), p.y()};
}

void ViewSelection::showCaption(const std::string& text) {
    if (onCaption)
        onCaption(QString::fromStdString(text));
}

void ViewSelection::restoreCaption() {
    if (onCaptionRestored)
        onCaptionRestored();
}

// Starting a timer that already runs begins its interval afresh.
void ViewSelection::setTimerRunning(bool on) {
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void ViewSelection::imageModified() {
    if (onImageModified)
        onImageModified();
}
