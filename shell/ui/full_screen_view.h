#pragma once
// The image alone on a black screen, centred, shrunk to fit when it is larger than the
// screen. A click, Escape or Enter leaves it, and so does another window taking the focus.

#include <QWidget>

#include "core/view_scaling.h"

class DIBImage;

class FullScreenView : public QWidget {
    Q_OBJECT
public:
    FullScreenView(const DIBImage& image, QScreen* screen);

    // The picture's place on a screen of this size.
    static QRect pictureRect(int imageWidth, int imageHeight, QSize screen);

signals:
    void leaveRequested();
    // Enter and the right button: the next slide during a run.
    void nextRequested();
    // Space and Backspace: the next or previous picture in the folder.
    void folderStepRequested(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const DIBImage& image_;
    bool wasActive_ = false;
    ViewScaler scaler_;  // the shrunk picture's rows
};
