/*
 * Ties a Qt scroll bar to a ScrollControl that owns the position. Keys, clicks and drags reach
 * onAction as Qt slider actions and go to the control as scroll codes; show then writes the
 * control's position back to the bar and the label, and moved is emitted. Letting go sends
 * EndScroll, which can end in released. Setting the range or position from the program refreshes
 * the display but emits neither signal.
 */
#include "platform/qt/dialogs/scroll_slider.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

void SliderBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    emit letGo();
}

// The keys of a horizontal scroll bar: arrows step by one, Page Up and Page Down by a page
// (left and right), Home and End go to the ends.
void SliderBar::keyPressEvent(QKeyEvent* event) {
    // triggerAction emits actionTriggered, so the keys take the same way through onAction as the
    // mouse.
    switch (event->key()) {
    case Qt::Key_Left: triggerAction(SliderSingleStepSub); break;
    case Qt::Key_Right: triggerAction(SliderSingleStepAdd); break;
    case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
    case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
    case Qt::Key_Home: triggerAction(SliderToMinimum); break;
    case Qt::Key_End: triggerAction(SliderToMaximum); break;
    default: QScrollBar::keyPressEvent(event); return;
    }
    event->accept();
}

void SliderBar::keyReleaseEvent(QKeyEvent* event) {
    QScrollBar::keyReleaseEvent(event);
    // A held key can deliver releases marked as auto-repeat; skipping them gives one letGo, when
    // the key really comes up.
    if (!event->isAutoRepeat())
        emit letGo();
}

// The bar is the parent, so the slider object is deleted along with it and needs no owner of its
// own.
ScrollSlider::ScrollSlider(SliderBar* bar, QLabel* label) : QObject(bar), bar_(bar), label_(label) {
    bar_->setSingleStep(1);
    connect(bar_, &QAbstractSlider::actionTriggered, this, &ScrollSlider::onAction);
    connect(bar_, &SliderBar::letGo, this, [this] {
        if (SliderOnScroll(ScrollCode::EndScroll))
            emit released();
    });
}

void ScrollSlider::SliderInit(int minimum, int maximum, int position, int pageStep) {
    control_.SliderInit(minimum, maximum, position, pageStep);
    show();
}

void ScrollSlider::SliderSetRange(int minimum, int maximum) {
    control_.SliderSetRange(minimum, maximum);
    show();
}

void ScrollSlider::SliderSetPos(int position) {
    control_.SliderSetPos(position);
    show();
}

bool ScrollSlider::SliderOnScroll(ScrollCode code, int thumb) {
    // True from the control means there is nothing to show. The letGo handler depends on this
    // result as well: released is emitted only when EndScroll returns true.
    const bool unmoved = control_.SliderOnScroll(code, thumb);
    if (!unmoved) {
        show();
        emit moved();
    }
    return unmoved;
}

void ScrollSlider::show() {
    // setSliderPosition can itself trigger a SliderMove action, which onAction would take for a
    // drag by the user; the flag makes it ignore what happens in between.
    showing_ = true;
    bar_->setRange(control_.minimum(), control_.maximum());
    bar_->setPageStep(control_.pageStep());
    // Qt sends actionTriggered before it takes the slider position over as the value. The slider
    // position must therefore be corrected too, or Qt's own step would replace the control's.
    bar_->setSliderPosition(control_.position());
    bar_->setValue(control_.position());
    showing_ = false;
    if (label_)
        label_->setText(QString::fromStdString(control_.labelText()));
}

void ScrollSlider::onAction(int action) {
    if (showing_)
        return;
    // Qt has already stepped the thumb; the control decides the position from its own.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: SliderOnScroll(ScrollCode::LineLeft); break;
    case QAbstractSlider::SliderSingleStepAdd: SliderOnScroll(ScrollCode::LineRight); break;
    case QAbstractSlider::SliderPageStepSub: SliderOnScroll(ScrollCode::PageLeft); break;
    case QAbstractSlider::SliderPageStepAdd: SliderOnScroll(ScrollCode::PageRight); break;
    // A drag is the one action that carries a position, the place Qt has given the thumb; the
    // others leave thumb at 0.
    case QAbstractSlider::SliderMove: SliderOnScroll(ScrollCode::ThumbTrack, bar_->sliderPosition()); break;
    case QAbstractSlider::SliderToMinimum: SliderOnScroll(ScrollCode::Top); break;
    case QAbstractSlider::SliderToMaximum: SliderOnScroll(ScrollCode::Bottom); break;
    default: return;
    }
}
