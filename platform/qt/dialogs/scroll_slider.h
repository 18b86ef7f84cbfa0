#pragma once
// A ScrollControl bound to a dialog's horizontal scroll bar and its value label. The bar's
// actions become the control's notifications; the end of a drag, of a click on the bar or
// of a held key is the end-of-scroll notification that dialogs preview on.

#include <QObject>
#include <QScrollBar>

#include "retouch/scroll_control.h"

class QLabel;

// The scroll bar itself: tells when a mouse button or a key is let go.
class SliderBar : public QScrollBar {
    Q_OBJECT
public:
    // A Tab stop, as dialog scroll bars always were (Qt's own take no focus).
    explicit SliderBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) { setFocusPolicy(Qt::StrongFocus); }
signals:
    void letGo();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

class ScrollSlider : public QObject {
    Q_OBJECT
public:
    // The bar and the label (null for none) of a dialog; not owned.
    ScrollSlider(SliderBar* bar, QLabel* label);

    void SliderInit(int minimum, int maximum, int position, int pageStep);
    void SliderSetRange(int minimum, int maximum);
    void SliderSetPos(int position);
    // Passes one notification to the control and shows the result; true as the control says.
    bool SliderOnScroll(ScrollCode code, int thumb = 0);

    int position() const { return control_.position(); }
    const ScrollControl& control() const { return control_; }
    SliderBar* bar() const { return bar_; }

signals:
    // The position may have changed (any of the eight moving notifications).
    void moved();
    // The user let go of the slider.
    void released();

private:
    void show();
    void onAction(int action);

    ScrollControl control_;
    SliderBar* bar_;
    QLabel* label_;
    bool showing_ = false;
};
