#pragma once
// The toolbar: 32 picture buttons in two columns beside the main window, parked at its left
// or right edge or collapsed into one button in its caption, following it as it moves,
// hidden while the program is not active, mirroring the menu and greyed while busy. Where
// the window system does not let a program place its own tool windows (Wayland) it docks
// inside the main window instead.

#include <QPixmap>
#include <QWidget>
#include <array>

#include "shell/toolbar_model.h"

class MainWindow;
class Settings;
class ToolButton;

class Toolbar : public QWidget {
    Q_OBJECT
public:
    Toolbar(MainWindow& main, Settings& settings, bool docked);
    ~Toolbar() override;

    // True when tool windows cannot be placed by the program on this platform.
    static bool platformNeedsDocking();

    // Takes the caption mode and the side from the settings (once they are read).
    void takeModes();
    void allow();
    void showToolbar();
    void hideToolbar();
    void enableToolbar(bool on);
    void refreshButtons();
    void showJpegSetup(int setup);

    const ToolbarState& state() const { return state_; }
    bool docked() const { return docked_; }
    ToolButton* button(int index) const { return buttons_[index]; }
    // The picture of a resource number (700 to 734) at the widget's pixel ratio.
    QPixmap picture(int number, qreal ratio) const;
    // Where the toolbar goes now, in its parent's co-ordinates (the screen when floating).
    QRect wantedGeometry() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class ToolButton;
    void layOut();
    void layOutOnceSettled();
    void setCaptionMode(bool on);
    void setLeftSide(bool left);
    void post(int command);
    bool isEnabledCommand(int command) const;

    MainWindow& main_;
    Settings& settings_;
    bool docked_;
    ToolbarState state_;
    bool collapsedPressed_ = false;
    bool captionPress_ = false;  // a press on the collapsed button is being followed
    bool refreshing_ = false;
    bool settlePending_ = false;  // a lay-out waits for the window's geometry to settle
    std::array<ToolButton*, kToolbarButtons> buttons_{};
    mutable std::array<QPixmap, 35> pictures_[2];  // 1x and 2x, read when first drawn
    int tracked_ = -1;                     // the button whose press is being followed
};

class ToolButton : public QWidget {
    Q_OBJECT
public:
    ToolButton(Toolbar& bar, int index);
    int index() const { return index_; }
    bool isPressed() const { return pressed_; }
    bool isDisabledShown() const { return disabled_; }
    void setDisabledShown(bool disabled);
    // The picture slot this button shows (button 29 swaps with the Preview picture).
    int pictureNumber() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Toolbar& bar_;
    int index_;
    bool pressed_ = false;
    bool disabled_ = false;
    Qt::MouseButton trackedButton_ = Qt::NoButton;
};

// Draws a 24 x 23 button face, raised or pressed, with its picture.
void paintToolFace(QPainter& painter, const QPalette& palette, bool pressed, const QPixmap& picture);
