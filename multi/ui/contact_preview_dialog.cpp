/*
 * Shows the contact sheet in small, as frames the user can move and resize with the mouse. The
 * area and the dialog work directly on the records of the same ContactSheetRun, so each change
 * takes effect at once and OK or Cancel only sets the dialog's result. Mouse events are converted
 * between preview and sheet coordinates by PreviewScale, change a record and emit changed, on
 * which the dialog refreshes its labels. The scroll bar resizes all records by a percentage, and
 * Reset lays them out again.
 */
#include "multi/ui/contact_preview_dialog.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "formats/format_table.h"
#include "platform/qt/dialogs/dialog_builder.h"

namespace {
using K = ControlKind;

constexpr ControlRow kRows[] = {
    {101, K::Frame, "", 6, 6, 240, 180},
    {102, K::Label, "", 6, 190, 240, 10},
    {103, K::Label, "", 6, 202, 60, 10},
    {104, K::Label, "", 70, 202, 60, 10},
    {105, K::Label, "", 134, 202, 112, 10},
    {106, K::ScrollBar, "", 6, 218, 200, 10},
    {107, K::Label, "100", 212, 218, 30, 10},
    {1, K::DefaultButton, "OK", 252, 6, 42, 14},
    {2, K::PlainButton, "Cancel", 252, 24, 42, 14},
    {108, K::PlainButton, "Reset", 252, 42, 42, 14},
    {998, K::PlainButton, "Help", 252, 60, 42, 14},
};
}  // namespace

// Without tracking, move events would come only while a button is held, and the cursor could not
// change over an edge.
ContactPreviewArea::ContactPreviewArea(QWidget* parent, ContactSheetRun& sheet) : QFrame(parent), sheet_(sheet) {
    setMouseTracking(true);
}

// Computed on each call, so it follows the current size of the widget; the preview sides are kept
// at 1 or more even when the widget has no room.
PreviewScale ContactPreviewArea::scale() const {
    const QRect r = contentsRect();
    return {std::max(1, r.width()), std::max(1, r.height()), sheet_.width, sheet_.height};
}

void ContactPreviewArea::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect client = contentsRect();
    p.fillRect(client, Qt::white);
    p.setClipRect(client);
    // From here on, drawing uses preview coordinates with 0,0 at the contents corner; the mouse
    // handlers subtract the same corner.
    p.translate(client.topLeft());
    const PreviewScale s = scale();
    const int alignment = sheet_.engine.settings->textAttributes(TextRecord::Contact).alignment;
    const bool sixteen = sheet_.engine.settings->displayClass() == DisplayClass::SixteenColour;
    // On white, the complement-of-the-background pens show these colours.
    for (std::size_t i = 0; i < sheet_.records.size(); ++i) {
        const ContactRecord& r = sheet_.records[i];
        const int l = s.toPreviewX(r.left), t = s.toPreviewY(r.top);
        const int rt = s.toPreviewX(r.right), b = s.toPreviewY(r.bottom);
        p.setPen(int(i) == selected_ ? (sixteen ? QColor(0, 255, 255) : QColor(255, 0, 0))
                                     : (sixteen ? QColor(255, 255, 0) : QColor(0, 0, 255)));
        p.drawRect(l, t, rt - l, b - t);
        // The right edge is inclusive: left 10 and right 109 make a width of 100.
        const int c = r.right - r.left + 1;
        const bool wide = r.labelWidth > c;
        // A label wider than its thumbnail is cut to the thumbnail's width and drawn in another
        // colour. A narrower one is centred unless the alignment says otherwise: 60 wide under 10
        // to 109 starts at 30, or at 49 when aligned right.
        int ll = wide ? r.left : r.left + (c - r.labelWidth) / 2;
        if (!wide && alignment == 1)
            ll = r.left;
        else if (!wide && alignment == 2)
            ll = r.right - r.labelWidth;
        const int lw = wide ? c : r.labelWidth;
        p.setPen(wide ? (sixteen ? QColor(255, 0, 255) : QColor(0, 255, 0))
                      : (sixteen ? QColor(255, 255, 0) : QColor(0, 0, 255)));
        // The label frame starts one preview pixel below the thumbnail. Scaled down, a low label
        // can end above that start, so the height is held at 0 or more.
        const int lt = b + 1, lb = s.toPreviewY(r.bottom + r.labelHeight);
        p.drawRect(s.toPreviewX(ll), lt, s.toPreviewX(ll + lw) - s.toPreviewX(ll), std::max(0, lb - lt));
    }
}

// Tries the selected frame's edges first, then its inside, then the other frames. The empty check
// must come first because selected_ is used as an index.
void ContactPreviewArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || sheet_.records.empty())
        return;
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    const PreviewScale s = scale();
    edge_ = previewEdgeAt(sheet_.records[std::size_t(selected_)], s, at.x(), at.y());
    if (edge_ != PreviewEdge::None) {
        drag_ = Drag::Resize;
    } else {
        const int hit = previewRecordAt(sheet_.records, s, at.x(), at.y());
        const ContactRecord& r = sheet_.records[std::size_t(selected_)];
        const bool inside = at.x() >= s.toPreviewX(r.left) && at.x() <= s.toPreviewX(r.right) &&
                            at.y() >= s.toPreviewY(r.top) && at.y() <= s.toPreviewY(r.bottom);
        // A press inside the selected frame keeps it selected even where another frame overlaps
        // it, so it can still be dragged from there.
        if (!inside && hit >= 0)
            selected_ = hit;
        // A press on empty ground starts no drag and leaves the selection as it was.
        drag_ = (inside || hit >= 0) ? Drag::Move : Drag::None;
    }
    last_ = at;
    update();
    emit changed();
}

void ContactPreviewArea::mouseMoveEvent(QMouseEvent* event) {
    if (sheet_.records.empty())
        return;
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    const PreviewScale s = scale();
    ContactRecord& r = sheet_.records[std::size_t(selected_)];
    // With no drag under way only the cursor changes; the edges tested are those of the selected
    // frame, the only one that can be resized.
    if (drag_ == Drag::None) {
        const PreviewEdge e = previewEdgeAt(r, s, at.x(), at.y());
        setCursor(e == PreviewEdge::Left || e == PreviewEdge::Right   ? Qt::SizeHorCursor
                  : e == PreviewEdge::Top || e == PreviewEdge::Bottom ? Qt::SizeVerCursor
                                                                      : Qt::ArrowCursor);
        return;
    }
    if (drag_ == Drag::Move) {
        // The step since the last event is added in preview pixels, and the sum is converted back
        // to sheet coordinates.
        const QPoint d = at - last_;
        moveContactRecord(r, s.toSheetX(s.toPreviewX(r.left) + d.x()), s.toSheetY(s.toPreviewY(r.top) + d.y()));
    } else {
        // Resizing takes the pointer's absolute position, y for the top and bottom edges and x for
        // the sides, so it does not depend on last_.
        const bool vertical = edge_ == PreviewEdge::Top || edge_ == PreviewEdge::Bottom;
        resizeContactRecord(r, edge_, vertical ? s.toSheetY(at.y()) : s.toSheetX(at.x()));
    }
    // Must follow every move, or the next one would add the distance already covered again.
    last_ = at;
    update();
    emit changed();
}

// edge_ may keep its old value, as it is read only during a resize and each press that starts one
// sets it.
void ContactPreviewArea::mouseReleaseEvent(QMouseEvent*) { drag_ = Drag::None; }

ContactPreviewDialog::ContactPreviewDialog(QWidget* owner, ContactSheetRun& sheet) : QDialog(owner), sheet_(sheet) {
    // The form keeps only a pointer to the text, so this array must outlive the buildDialog call.
    const QByteArray title = QStringLiteral("Contact sheet preview (%1x%2)").arg(sheet.width).arg(sheet.height).toUtf8();
    const DialogForm form{.number = 60, .title = title.constData(), .width = 300, .height = 236, .helpContext = 78,
                          .rows = kRows};
    // The factory also sets area_, which the connections and showSelection below rely on.
    buildDialog(*this, form, [this](QWidget* dialog) { return area_ = new ContactPreviewArea(dialog, sheet_); });
    bar_ = control<QScrollBar>(*this, 106);
    // The value is a percentage, with 100 meaning no change. It is set before valueChanged is
    // connected; label 107 already reads 100 from the table.
    bar_->setRange(20, 300);
    bar_->setSingleStep(1);
    bar_->setPageStep(8);
    bar_->setValue(100);
    connect(bar_, &QScrollBar::valueChanged, this,
            [this](int v) { control<QLabel>(*this, 107)->setText(QString::number(v)); });
    // The size follows when the user lets go of the bar, or after a click on it.
    connect(bar_, &QScrollBar::sliderReleased, this, [this] { resizeAll(); });
    // Qt emits actionTriggered before the new value is set, so resizeAll is queued to read it
    // afterwards. Slider moves are left to sliderReleased.
    connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(this, [this] { resizeAll(); }, Qt::QueuedConnection);
    });
    connect(area_, &ContactPreviewArea::changed, this, [this] { showSelection(); });
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    connect(control<QPushButton>(*this, 108), &QPushButton::clicked, this, [this] {
        layoutContactRecords(sheet_);
        area_->update();
        showSelection();
    });
    showSelection();
}

// Does nothing while the slider is held or when the bar stands at 100.
void ContactPreviewDialog::resizeAll() {
    if (bar_->isSliderDown() || bar_->value() == 100)
        return;
    resizeAllContactRecords(sheet_.records, bar_->value());
    // Back to 100 because the percentage applies to the present sizes: a second 50 acts on records
    // already resized by the first. This updates label 107 but triggers no further resize.
    bar_->setValue(100);
    area_->update();
    showSelection();
}

void ContactPreviewDialog::showSelection() {
    if (sheet_.records.empty())
        return;
    // The same index is used for records and names, so the two lists must stay in step.
    const std::size_t i = std::size_t(area_->selected());
    const ContactRecord& r = sheet_.records[i];
    control<QLabel>(*this, 102)->setText(QString::fromStdString(sheet_.names[i]));
    control<QLabel>(*this, 103)->setText(QStringLiteral("%1x%2").arg(r.width).arg(r.height));
    control<QLabel>(*this, 104)->setText(QString::fromUtf8(formatDisplayName(r.format)));
    // Position and size of the frame on the sheet, with 1 added because the edges are inclusive:
    // 10 to 109 shows as 100.
    control<QLabel>(*this, 105)->setText(QStringLiteral("(%1,%2) (%3,%4)")
                                             .arg(r.left)
                                             .arg(r.top)
                                             .arg(r.right - r.left + 1)
                                             .arg(r.bottom - r.top + 1));
}
