/*
 * Runs a rectangular selection as a state machine: press chooses a state from where the point
 * falls, move and tick feed dragStep, which updates frame_, and release settles the result.
 * Pressing inside an attached frame copies its pixels to area_, and the frame then carries them
 * until they are applied or dropped. Mouse points are in window coordinates and frame_ is in image
 * coordinates, with the view's scroll offset as the difference. Drawing and erasing just
 * invalidate boxes, which the view paints later.
 */
#include "core/selection.h"

#include <algorithm>
#include <cstdio>

#include "core/dibimage.h"
#include "services/messages.h"
#include "services/settings.h"

// Rect includes its right and bottom edges while Box excludes them, hence the + 1 terms. The four
// bands come first, left, bottom, right, top, and meet without overlapping. For frame {10, 20, 29,
// 39} and t = 4 the left band is {6, 16, 10, 40} and the bottom one {6, 40, 30, 44}. bandAt and
// handleAt depend on this order.
std::vector<Box> framePieces(const Rect& f, int t, bool detached) {
    std::vector<Box> pieces = {
        {f.left - t, f.top - t, f.left, f.bottom + 1},
        {f.left - t, f.bottom + 1, f.right + 1, f.bottom + t + 1},
        {f.right + 1, f.top, f.right + t + 1, f.bottom + t + 1},
        {f.left, f.top - t, f.right + t + 1, f.top},
    };
    // Only an attached frame has corner handles, in the order top-left, bottom-left, bottom-right,
    // top-right. Each is a square of side 2t + 1, so 9 for t = 4, and shares one pixel with a
    // band.
    if (!detached) {
        pieces.push_back({f.left - 3 * t, f.top - 3 * t, f.left - t + 1, f.top - t + 1});
        pieces.push_back({f.left - 3 * t, f.bottom + t, f.left - t + 1, f.bottom + 3 * t + 1});
        pieces.push_back({f.right + t, f.bottom + t, f.right + 3 * t + 1, f.bottom + 3 * t + 1});
        pieces.push_back({f.right + t, f.top - 3 * t, f.right + 3 * t + 1, f.top - t + 1});
    }
    return pieces;
}

// Moves a piece to window coordinates and cuts it at the window origin and the image's far edge.
// With image width 100 and scroll 30, columns 95 to 105 become 65 to 70. A piece wholly outside
// collapses to an empty box, which callers test for. The inner max keeps the clamp limits in order
// when the scroll offset exceeds the image size.
Box windowPiece(const Box& piece, Point scroll, int imageWidth, int imageHeight) {
    const int maxX = imageWidth - scroll.x, maxY = imageHeight - scroll.y;
    auto cx = [maxX](int v) { return std::clamp(v, 0, std::max(0, maxX)); };
    auto cy = [maxY](int v) { return std::clamp(v, 0, std::max(0, maxY)); };
    return {cx(piece.left - scroll.x), cy(piece.top - scroll.y), cx(piece.right - scroll.x),
            cy(piece.bottom - scroll.y)};
}

Selection::Selection(DIBImage& mainImage, DIBImage& areaImage, ColorMapper& mapper, const Settings& settings)
    : main_(mainImage), area_(areaImage), mapper_(mapper), settings_(settings) {
    thickness_ = settings.ThickAreaFrame() ? 4 : 1;
    area_.SetUndoEnabled(false);
}

std::vector<Box> Selection::windowPieces() const {
    std::vector<Box> out;
    if (!exists() || !view_ || main_.IsEmpty())
        return out;
    const Point scroll = view_->scrollOffset();
    for (const Box& piece : framePieces(frame_, thickness_, isDetached())) {
        const Box b = windowPiece(piece, scroll, main_.Width(), main_.Height());
        if (!b.isEmpty())
            out.push_back(b);
    }
    return out;
}

Box Selection::areaWindowBox() const {
    const Point s = view_ ? view_->scrollOffset() : Point{};
    return {frame_.left - s.x, frame_.top - s.y, frame_.right + 1 - s.x, frame_.bottom + 1 - s.y};
}

std::string Selection::captionText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%d, %d: %dx%d", frame_.left, frame_.top, frame_.width(), frame_.height());
    return text;
}

void Selection::showCaption() {
    if (!view_)
        return;
    view_->showCaption(captionText());
    captionShown_ = true;
}

// ---- Painting ----

void Selection::drawFrame() {
    if (!view_ || !frameShown())
        return;
    for (const Box& b : windowPieces())
        view_->invalidate(b);
}

// Works from the current frame_, thickness_, detached_ and scroll offset, so it must be called
// before any of them changes. It does not ask frameShown(), unlike drawFrame.
void Selection::eraseFrame() {
    // The pieces are painted again with whatever is current when the window next paints: the
    // image, or the frame at its new place when a step draws it there in the same pass.
    if (!view_ || !exists())
        return;
    for (const Box& b : windowPieces())
        view_->invalidate(b);
}

void Selection::invalidateArea() {
    if (view_) {
        view_->invalidate(areaWindowBox());
    }
}

void Selection::setThickFrame(bool thick) {
    eraseFrame();
    thickness_ = thick ? 4 : 1;
    drawFrame();
}

void Selection::setFrame(const Rect& frame) {
    if (exists()) {
        eraseFrame();
        invalidateArea();
    }
    frame_ = frame;
    if (exists()) {
        drawFrame();
        invalidateArea();
    }
}

// ---- Area operations ----

bool Selection::detachArea(bool cut) {
    // A frame always lies inside the image it was drawn on; one that does not belongs to an
    // image that was replaced underneath it, and is dropped rather than read outside the image.
    Rect inside = frame_;
    if (main_.IsEmpty() || !main_.ClipToBounds(inside) || !(inside == frame_)) {
        cancelSelection();
        return false;
    }
    if (!area_.CopyRegionFrom(main_, frame_)) {
        reportNoMemory();
        return false;
    }
    detached_ = 4;
    if (cut) {
        // Taken before the hole is filled, so undo brings the cut pixels back. When the copy is
        // empty, as with undo turned off, the cut still goes ahead without an undo image.
        Block copy = settings_.EnableUndo() ? main_.Duplicate() : Block();
        Rect hole = frame_;
        main_.FillRect(hole);
        if (!copy.empty())
            main_.SetUndoImage(std::move(copy));
        if (view_) {
            view_->imageModified();
            invalidateArea();
        }
    }
    return true;
}

// Pastes the detached pixels at the frame's corner and ends the selection. The undo copy is made
// before the paste but handed over only if the paste succeeded; area_ is emptied either way.
void Selection::applyArea() {
    Block copy = settings_.EnableUndo() ? main_.Duplicate() : Block();
    Rect whole;
    area_.GetBounds(whole);
    const bool pasted = main_.Paste(frame_.left, frame_.top, area_, whole, mapper_, settings_.pasteOptions());
    area_.Clear();
    if (pasted && !copy.empty())
        main_.SetUndoImage(std::move(copy));
    invalidateArea();
    cancelSelection();
    if (view_)
        view_->imageModified();
}

void Selection::cancelSelection() {
    if (view_)
        view_->setTimerRunning(false);
    // Must precede the resets, because eraseFrame does nothing once no selection exists. area_ is
    // not cleared here; callers that hold detached pixels do that themselves.
    eraseFrame();
    detached_ = 0;
    suppressed_ = false;
    state_ = SelectionState::None;
}

// Returns false only when the user cancels, and the selection then stays as it was. Any answer
// other than Yes or Cancel discards the detached pixels, as does ask = false. An attached frame is
// dropped without a question.
bool Selection::settleDetachedArea(bool ask) {
    if (!exists())
        return true;
    if (!isDetached()) {
        cancelSelection();
        return true;
    }
    if (ask) {
        const int answer = askYesNoCancel("Apply detached selection area ?");
        if (answer == kIdCancel)
            return false;
        if (answer == kIdYes) {
            applyArea();
            return true;
        }
    }
    invalidateArea();
    cancelSelection();
    area_.Clear();
    if (view_)
        view_->updateNow();
    return true;
}

void Selection::showPastedArea() { showDetachedArea({0, 0, area_.Width() - 1, area_.Height() - 1}); }

// Expects the pixels to be in area_ already and makes them a detached selection at frame, as if
// they had been lifted from there.
void Selection::showDetachedArea(const Rect& frame) {
    if (exists())
        eraseFrame();
    frame_ = frame;
    detached_ = 4;
    state_ = SelectionState::Defined;
    suppressed_ = false;
    if (view_) {
        view_->setTimerRunning(true);
        invalidateArea();
    }
    drawFrame();
}

// Discards the lifted pixels but keeps the frame as an attached selection. Erasing comes first,
// while the pieces are still those of a detached frame.
void Selection::dropDetachedPixels() {
    if (!isDetached())
        return;
    eraseFrame();
    invalidateArea();
    area_.Clear();
    detached_ = 0;
    state_ = SelectionState::Defined;
    drawFrame();
}

void Selection::imageUndone() {
    // A detached area has its own pixels in area_, so it outlives an undo of the main image.
    if (exists() && !isDetached())
        cancelSelection();
}

// ---- Mouse ----

Point Selection::clampedPoint(Point p) {
    if (!view_)
        return p;
    const int w = view_->clientWidth(), h = view_->clientHeight();
    int stepX = 0, stepY = 0;
    // The outermost two pixels on each side trigger scrolling: with a client width of 400, x >=
    // 399 steps right and x <= 1 steps left.
    if (view_->canScrollX())
        stepX = p.x >= w - 1 ? 1 : p.x <= 1 ? -1 : 0;
    if (view_->canScrollY())
        stepY = p.y >= h - 1 ? 1 : p.y <= 1 ? -1 : 0;
    if (stepX || stepY) {
        eraseFrame();
        view_->scrollHalfPage(stepX, stepY);
    }
    // Read after scrolling, so the result fits the new offset. With client width 400, scroll 200
    // and image width 500, x = 450 gives 399 + 200 = 599, then 499.
    const Point s = view_->scrollOffset();
    Point q{std::clamp(p.x, 0, std::max(0, w - 1)) + s.x, std::clamp(p.y, 0, std::max(0, h - 1)) + s.y};
    q.x = std::clamp(q.x, 0, std::max(0, main_.Width() - 1));
    q.y = std::clamp(q.y, 0, std::max(0, main_.Height() - 1));
    return q;
}

// Returns 1 to 4 for the left, bottom, right or top band, or 0 for none.
int Selection::bandAt(Point p) const {
    if (!view_)
        return 0;
    const std::vector<Box> pieces = framePieces(frame_, thickness_, isDetached());
    const Point s = view_->scrollOffset();
    for (int i = 0; i < 4 && i < int(pieces.size()); ++i) {
        const Box b = windowPiece(pieces[i], s, main_.Width(), main_.Height());
        if (!b.isEmpty() && b.contains(p))
            return i + 1;
    }
    return 0;
}

int Selection::handleAt(Point p) const {
    if (isDetached() || !view_)
        return 0;
    const std::vector<Box> pieces = framePieces(frame_, thickness_, false);
    const Point s = view_->scrollOffset();
    for (int i = 4; i < 8; ++i) {
        const Box b = windowPiece(pieces[i], s, main_.Width(), main_.Height());
        // Pieces 4 to 7 give handles 1 to 4.
        if (!b.isEmpty() && b.contains(p))
            return i - 3;
    }
    return 0;
}

void Selection::press(Point p, bool cut) {
    if (main_.IsEmpty() || !view_)
        return;
    // A second button pressed during an area drag brings the hidden frame back until it is
    // released. The count stops at 2.
    if (++buttons_ > 1) {
        buttons_ = 2;
        if (state_ == SelectionState::DraggingArea) {
            suppressed_ = false;
            drawFrame();
        }
        return;
    }
    const Point s = view_->scrollOffset();
    // Left unclamped, so a press beyond the image does not count as inside a frame touching its
    // edge.
    const Point q{p.x + s.x, p.y + s.y};
    const bool inside = q.x >= frame_.left && q.x <= frame_.right && q.y >= frame_.top && q.y <= frame_.bottom;
    if (state_ == SelectionState::None) {
        startDrawing(p);
        return;
    }
    if (!isDetached()) {
        if (inside) {
            if (detachArea(cut))
                startDraggingArea(p);
        } else if (bandAt(p)) {
            view_->captureMouse(true);
            state_ = SelectionState::MovingFrame;
            anchor_ = clampedPoint(p);
        } else if (const int handle = handleAt(p)) {
            // Resizing keeps the corner opposite the handle.
            switch (handle) {
            // Handles 1 to 4 sit at the top-left, bottom-left, bottom-right and top-right corners,
            // and the Drawing state then spans the frame from this anchor to the pointer.
            case 1: anchor_ = {frame_.right, frame_.bottom}; break;
            case 2: anchor_ = {frame_.right, frame_.top}; break;
            case 3: anchor_ = {frame_.left, frame_.top}; break;
            default: anchor_ = {frame_.left, frame_.bottom}; break;
            }
            state_ = SelectionState::Drawing;
            view_->captureMouse(true);
        } else {
            startDrawing(p);
        }
        return;
    }
    // A press away from the detached area applies it. No drag starts, so the press is taken out of
    // the count again.
    if (!inside && !bandAt(p)) {
        applyArea();
        --buttons_;
        return;
    }
    startDraggingArea(p);
}

// Starts with a frame of one pixel at the pointer. The old selection is settled first because
// cancelling it stops the timer, which is started again below.
void Selection::startDrawing(Point p) {
    if (exists())
        settleDetachedArea(false);
    view_->captureMouse(true);
    state_ = SelectionState::Drawing;
    const Point q = clampedPoint(p);
    frame_ = {q.x, q.y, q.x, q.y};
    anchor_ = q;
    showCaption();
    view_->setTimerRunning(true);
    drawFrame();
}

void Selection::startDraggingArea(Point p) {
    view_->captureMouse(true);
    state_ = SelectionState::DraggingArea;
    eraseFrame();
    // The frame stays hidden while the area is dragged; release shows it again.
    suppressed_ = true;
    anchor_ = clampedPoint(p);
}

void Selection::move(Point p) {
    if (state_ == SelectionState::Drawing || state_ == SelectionState::MovingFrame ||
        state_ == SelectionState::DraggingArea)
        dragStep(p);
}

// Feeds the cursor position in without a mouse message, so a pointer held still at the window edge
// keeps scrolling and extending the drag.
void Selection::tick() {
    if (!view_)
        return;
    dragStep(view_->cursorPosition());
    drawFrame();
}

void Selection::dragStep(Point p) {
    if (settings_.AnimateAreaFrame())
        phase_ = (phase_ + 1) % 4;
    switch (state_) {
    case SelectionState::MovingFrame: moveFrameStep(p); break;
    case SelectionState::DraggingArea: dragAreaStep(p); break;
    case SelectionState::Drawing: drawingStep(p); break;
    default: break;
    }
}

void Selection::moveFrameStep(Point p) {
    const Point q = clampedPoint(p);
    const int dx = q.x - anchor_.x, dy = q.y - anchor_.y;
    // Even a resting pointer redraws the frame, since phase_ may have advanced.
    if (dx == 0 && dy == 0) {
        drawFrame();
        return;
    }
    eraseFrame();
    Rect f = frame_;
    f.left += dx, f.right += dx, f.top += dy, f.bottom += dy;
    // The frame stays inside the image with its size unchanged.
    const int w = main_.Width(), h = main_.Height();
    // An overshoot is taken off both edges. With w = 100, a frame at 80 to 99 moved by 5 reaches
    // 85 to 104 and is pushed back to 80 to 99.
    if (f.left < 0) f.right -= f.left, f.left = 0;
    if (f.right >= w) f.left -= f.right - (w - 1), f.right = w - 1;
    if (f.top < 0) f.bottom -= f.top, f.top = 0;
    if (f.bottom >= h) f.top -= f.bottom - (h - 1), f.bottom = h - 1;
    // The anchor follows the distance really moved, so after a stop at the image edge the frame
    // waits until the pointer is back at the place it gripped.
    anchor_.x += f.left - frame_.left;
    anchor_.y += f.top - frame_.top;
    frame_ = f;
    showCaption();
    drawFrame();
}

void Selection::dragAreaStep(Point p) {
    const Point q = clampedPoint(p);
    const int dx = q.x - anchor_.x, dy = q.y - anchor_.y;
    if (dx == 0 && dy == 0) {
        drawFrame();
        return;
    }
    // In this state move and dragStep ignore the pointer, so frame_ is not shifted again in the
    // middle of the change.
    state_ = SelectionState::RepaintingArea;
    eraseFrame();
    // Taken after clampedPoint, which may scroll, so both boxes passed to areaMoved use the same
    // offset. Only the pointer is kept in the image; the area itself may hang over its edges.
    const Box from = areaWindowBox();
    frame_.left += dx, frame_.right += dx, frame_.top += dy, frame_.bottom += dy;
    state_ = SelectionState::DraggingArea;
    view_->areaMoved(from, areaWindowBox());
    anchor_ = q;
    showCaption();
    drawFrame();
}

void Selection::drawingStep(Point p) {
    const Point q = clampedPoint(p);
    // Sorting the corners lets the pointer cross the anchor: anchor (50, 50) and pointer (30, 70)
    // give {30, 50, 50, 70}.
    const Rect f{std::min(anchor_.x, q.x), std::min(anchor_.y, q.y), std::max(anchor_.x, q.x), std::max(anchor_.y, q.y)};
    if (f == frame_) {
        drawFrame();
        return;
    }
    eraseFrame();
    frame_ = f;
    showCaption();
    drawFrame();
}

void Selection::release() {
    const int before = buttons_;
    buttons_ = std::max(0, buttons_ - 1);
    // Only the second button went up, so the drag goes on and its frame is hidden again.
    if (before > 1) {
        if (state_ == SelectionState::DraggingArea) {
            eraseFrame();
            suppressed_ = true;
        }
        return;
    }
    buttons_ = 0;
    switch (state_) {
    case SelectionState::Drawing:
        // A frame one pixel wide or high is dropped, so a plain click leaves no selection.
        if (frame_.left == frame_.right || frame_.top == frame_.bottom)
            cancelSelection();
        else
            state_ = SelectionState::Defined;
        break;
    case SelectionState::MovingFrame: state_ = SelectionState::Defined; break;
    case SelectionState::DraggingArea:
    case SelectionState::RepaintingArea:
        // detached_ stays set, so the next press inside drags the same pixels on without copying
        // them anew.
        state_ = SelectionState::Defined;
        suppressed_ = false;
        drawFrame();
        break;
    default: break;
    }
    if (view_) {
        view_->captureMouse(false);
        if (captionShown_)
            view_->restoreCaption();
    }
    captionShown_ = false;
}
