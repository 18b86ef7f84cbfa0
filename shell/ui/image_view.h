#pragma once
// The main window's client area: the image one pixel per device pixel, the grey surround,
// and the scroll state (kept by the scroll bars, also when they are hidden).

#include <QAbstractScrollArea>
#include <functional>

#include "core/view_scaling.h"

class DIBImage;
class ViewSelection;
struct Engine;

class ImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The engine's running jobs say when the image is being read: it is not painted then.
    ImageView(DIBImage& image, const Engine& engine, QWidget* parent = nullptr);

    const DIBImage& image() const { return image_; }
    void showScrollBars(bool shown);
    bool scrollBarsShown() const { return barsShown_; }
    // Positions 0, 0, the largest positions and the page steps.
    void setScrollState(int rangeX, int rangeY, int pageX, int pageY);
    int pageX() const { return pageX_; }
    int pageY() const { return pageY_; }
    int rangeX() const;
    int rangeY() const;
    QPoint scrollPosition() const;
    // Keyboard scrolling: commands 131 to 138.
    void scrollByCommand(int command);
    // Painting is skipped while the window is being placed.
    void setPainting(bool on) { painting_ = on; }

    // The selection area drawn over the image and fed with the mouse; the area image it detaches.
    void setSelection(ViewSelection* selection, const DIBImage* areaImage);
    // The mouse reaches the selection only while this holds (an image is shown, no full screen).
    std::function<bool()> mouseAllowed;
    // A left click that this takes (true) goes no further: a run asks whether to stop.
    std::function<bool()> leftClickTaken;

    // Called after the first paint that showed image pixels (start-up timing); then cleared.
    std::function<void()> onFirstImagePaint;

    // Zoom: 1 is one image pixel per device pixel, as the window places it. A fit follows the
    // client area as it changes; another image, or another size of it, goes back to 1.
    double zoom() const { return zoom_; }
    bool fitting() const { return fit_; }
    void setZoom(double zoom);
    void fitToWindow();
    // Another picture: one image pixel per device pixel again (the placement sets the ranges).
    void forgetZoom();
    std::function<void()> onZoomChanged;
    // The scroll position in image pixels: the offset of window pixels from image pixels.
    QPoint imageScroll() const;
    // A viewport point in window pixels (image pixels less imageScroll), and a rectangle of
    // window pixels on the viewport.
    QPoint toWindowPixels(QPoint device) const;
    QRect toDevice(const QRect& windowRect) const;
    // Where a fit leaves room around the picture, half of it on each side.
    QPoint fitMargin() const;

    // The colour the surround is filled with.
    static QColor surroundColor() { return QColor(192, 192, 192); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintSelection(QPainter& painter, const QRect& paintRect, const QRect& shown);
    // Quick scrolling: the middle button drags the picture; true when the event was its.
    bool panEvent(QMouseEvent* event);

    DIBImage& image_;
    const Engine& engine_;
    ViewSelection* selection_ = nullptr;
    const DIBImage* area_ = nullptr;
    bool barsShown_ = true;
    bool painting_ = true;
    int pageX_ = 0, pageY_ = 0;
    // Middle-button panning: where the drag started and the scroll position then.
    bool panning_ = false;
    QPoint panFrom_, panScroll_;
    // Wheel turns smaller than a notch, kept until they add up to one.
    QPoint wheelRest_;
    double zoom_ = 1;
    bool fit_ = false;
    QSize zoomedImageSize_;  // the image's size when the zoom was chosen
    ViewScaler scaler_;      // the zoomed paint's rows, kept from frame to frame
    void applyZoom(double zoom, QPointF keepAt);
    void updateZoomedRanges();
};

// As paintImageRows, with image pixel (0, 0) at origin and zoom device pixels per image pixel:
// nearest pixels above 1, the average of the pixels covered below. Only the part of the image
// under paintRect is scaled, into the scaler's rows.
void paintImageZoomed(QPainter& painter, const DIBImage& image, QPoint origin, double zoom, const QRect& paintRect,
                      ViewScaler& scaler);

// Draws the rows of the image that meet the paint rectangle, straight from its block.
// origin is where image pixel (0, 0) lands.
void paintImageRows(QPainter& painter, const DIBImage& image, QPoint origin, const QRect& paintRect);
