#pragma once
// The window side of the selection area: timer 2 (100 ms), the repaint of the rectangles
// the selection names, the caption while dragging, and the eight frame brushes.

#include <QBrush>
#include <QObject>
#include <QRegion>
#include <QTimer>
#include <functional>

#include "core/selection.h"

class ImageView;

class ViewSelection : public QObject, public SelectionView {
    Q_OBJECT
public:
    ViewSelection(Selection& selection, ImageView& view);
    ~ViewSelection() override;

    Selection& selection() { return selection_; }
    // The brush of pattern 0 to 7 (760 to 767).
    const QBrush& brush(int index) const { return brushes_[index & 7]; }
    bool timerRunning() const { return timer_.isActive(); }

    std::function<void(const QString&)> onCaption;
    std::function<void()> onCaptionRestored;
    std::function<void()> onImageModified;

    // SelectionView
    Point scrollOffset() const override;
    int clientWidth() const override;
    int clientHeight() const override;
    bool canScrollX() const override;
    bool canScrollY() const override;
    void scrollHalfPage(int stepX, int stepY) override;
    void invalidate(const Box& windowBox) override;
    void updateNow() override;
    void areaMoved(const Box& from, const Box& to) override;
    void captureMouse(bool) override {}
    Point cursorPosition() const override;
    void showCaption(const std::string& text) override;
    void restoreCaption() override;
    void setTimerRunning(bool on) override;
    void imageModified() override;

private:
    // The part of the viewport where the image is shown.
    QRect imageShown() const;

    Selection& selection_;
    ImageView& view_;
    QTimer timer_;
    QRegion pending_;
    QBrush brushes_[8];
};

// Brush 0 to 7, built from pattern resources 760 to 767; the white or black stock brush when
// a pattern cannot be loaded.
QBrush frameBrush(int index);
