#pragma once
// The selection area: a rectangle of the main image drawn with the mouse. While it is a
// frame it marks where Cut, Copy and the geometry commands act; once detached its pixels
// live in the area image and can be dragged over the main image, then applied or discarded.
// The window forwards its mouse and timer events here and paints what this reports.

#include <string>
#include <vector>

#include "core/rect.h"

class ColorMapper;
class DIBImage;
class Settings;

enum class SelectionState : int { None = 0, Defined = 1, Drawing = 2, MovingFrame = 3, DraggingArea = 4, RepaintingArea = 5 };

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// A rectangle exclusive on its right and bottom side, as the frame pieces are.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    bool operator==(const Box&) const = default;
};

// The eight pieces of a frame in image coordinates: left, bottom, right and top bands, then
// the top-left, bottom-left, bottom-right and top-right handles (handles only when attached).
std::vector<Box> framePieces(const Rect& frame, int thickness, bool detached);
// A piece moved into window coordinates and clamped to the part of the image that is shown.
Box windowPiece(const Box& piece, Point scroll, int imageWidth, int imageHeight);

// What the selection needs from the window that shows the image.
class SelectionView {
public:
    virtual ~SelectionView() = default;
    virtual Point scrollOffset() const = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    virtual bool canScrollX() const = 0;
    virtual bool canScrollY() const = 0;
    // Scrolls by half a page; each step is -1, 0 or 1.
    virtual void scrollHalfPage(int stepX, int stepY) = 0;
    // Marks a window rectangle to be painted again, without erasing its background.
    virtual void invalidate(const Box& windowBox) = 0;
    virtual void updateNow() = 0;
    // A detached area moved from one window rectangle to another: both are shown again at
    // once. A window may move the pixels it already shows instead of painting them again.
    virtual void areaMoved(const Box& from, const Box& to) {
        invalidate(from);
        updateNow();
        invalidate(to);
        updateNow();
    }
    virtual void captureMouse(bool on) = 0;
    virtual Point cursorPosition() const = 0;
    virtual void showCaption(const std::string& text) = 0;
    virtual void restoreCaption() = 0;
    virtual void setTimerRunning(bool on) = 0;
    virtual void imageModified() = 0;
};

class Selection {
public:
    Selection(DIBImage& mainImage, DIBImage& areaImage, ColorMapper& mapper, const Settings& settings);

    void setView(SelectionView* view) { view_ = view; }

    SelectionState state() const { return state_; }
    bool exists() const { return state_ != SelectionState::None; }
    bool isDetached() const { return detached_ != 0; }
    const Rect& frame() const { return frame_; }
    int thickness() const { return thickness_; }
    int phase() const { return phase_; }
    int buttonCount() const { return buttons_; }
    // Pattern in use: 0 to 3 red frames, 4 to 7 blue frames of a detached area.
    int brushIndex() const { return detached_ + phase_; }
    // The frame is painted unless a drag of the area hides it.
    bool frameShown() const { return exists() && !suppressed_; }
    // The pieces to paint, in window coordinates.
    std::vector<Box> windowPieces() const;
    // The detached area's rectangle in window coordinates (it may hang over the image).
    Box areaWindowBox() const;
    // "%d, %d: %dx%d" of the frame.
    std::string captionText() const;

    // Mouse and timer, window coordinates.
    void press(Point p, bool cut);
    void move(Point p);
    void release();
    void tick();

    void setThickFrame(bool thick);
    void drawFrame();
    void eraseFrame();
    void setFrame(const Rect& frame);
    // Copies the framed pixels into the area image; with cut the hole is filled with the
    // background and an undo copy kept. False (reported) when out of memory.
    bool detachArea(bool cut);
    void applyArea();
    void cancelSelection();
    // False when the user cancelled the question and the command must stop.
    bool settleDetachedArea(bool ask);
    void undefine() { settleDetachedArea(false); }
    // An image just put into the area image becomes a detached area at the top-left corner.
    void showPastedArea();
    // The area image, just filled for this frame, floats there as a detached area.
    void showDetachedArea(const Rect& frame);
    // A detached area's pixels are dropped and only its frame stays (Copy detached it itself).
    void dropDetachedPixels();
    // After an undo that exchanged whole images: a frame that is not detached ends.
    void imageUndone();

private:
    Point clampedPoint(Point p);
    void startDrawing(Point p);
    void startDraggingArea(Point p);
    void dragStep(Point p);
    void moveFrameStep(Point p);
    void dragAreaStep(Point p);
    void drawingStep(Point p);
    void invalidateArea();
    int bandAt(Point p) const;    // 1 to 4, or 0
    int handleAt(Point p) const;  // 1 to 4, or 0
    void showCaption();

    DIBImage& main_;
    DIBImage& area_;
    ColorMapper& mapper_;
    const Settings& settings_;
    SelectionView* view_ = nullptr;

    SelectionState state_ = SelectionState::None;
    Rect frame_;
    int detached_ = 0;  // 0 or 4
    Point anchor_;
    int buttons_ = 0;
    int phase_ = 0;
    int thickness_ = 1;
    bool suppressed_ = false;
    bool captionShown_ = false;
};
