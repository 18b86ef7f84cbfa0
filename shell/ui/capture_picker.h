#pragma once
// The full-screen picker of a capture: it shows the screen as it was when the capture began
// and takes one click (a window) or one drag (an area, drawn as an inverted outline).

#include <QPixmap>
#include <QWidget>

class CapturePicker : public QWidget {
    Q_OBJECT
public:
    CapturePicker(const QPixmap& screen, const QRect& geometry, bool area);
    // Waits for a press and a release; false when Escape ended the pick.
    bool run(QPoint& first, QPoint& second);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap screen_;
    bool area_;
    bool down_ = false, done_ = false, cancelled_ = false;
    QPoint first_, second_;
};
