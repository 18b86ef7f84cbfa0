#pragma once
// The Edit menu: the geometry commands on the main image or on the selection area, Undo,
// the clipboard commands and the one way images come in (InsertImage).

#include "core/dibimage.h"
#include "core/selection.h"

struct ProgramState;

// The questions and window updates the edit commands need.
class EditUi {
public:
    virtual ~EditUi() = default;
    // The unsaved-changes question (it settles the selection first); false: stop.
    virtual bool askSaveChanges() = 0;
    // The size dialog of New (area false) or Redimension, and the resize dialog.
    virtual bool askSize(bool redimension, bool area, int& width, int& height) = 0;
    virtual bool askResize(bool area, int width0, int height0, int& width, int& height) = 0;
    // The main image changed: the window follows a new size; modified marks it changed.
    virtual void mainImageChanged(bool sizeChanged, bool modified) = 0;
    // The main image is new and has no file: "UNTITLED", not changed.
    virtual void mainImageUntitled(bool modified) = 0;
};

// The platform clipboard as the commands see it.
class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    // Puts the image as the device-independent (140) or the device-dependent form (139).
    virtual bool put(const DIBImage& image, int format) = 0;
    // The clipboard's image in the program's layout; false when it holds none.
    virtual bool take(DIBImage& into) = 0;
};

class EditCommands {
public:
    EditCommands(ProgramState& program, EditUi& ui);

    void newImage();
    void resize();
    void redimension();
    void crop();
    void flip(bool horizontal);
    void rotate(bool clockwise);
    void undo();
    void undefine();
    void apply();

    void copy(ClipboardPort& clipboard);
    void cut(ClipboardPort& clipboard);
    void paste(ClipboardPort& clipboard);
    void deleteImage();
    // The area's pixels give way to the background colour, as a cut leaves them, and the area
    // goes; the clipboard keeps what it had. Nothing without an area.
    void eraseArea();
    // Brings an image in: into the selection (scaled to it when scaled), as a new detached
    // area over the main image, or as the main image when there is none.
    void insertImage(DIBImage& image, bool scaled);

private:
    // The image a geometry command works on: the area, detached first when needed, or the
    // main image; null when the detach failed (it has reported).
    DIBImage* target();
    void matchMainColors();

    ProgramState& program_;
    EditUi& ui_;
    bool cropping_ = false;
};

// The frame of an area rotated a quarter turn: it keeps its centre and covers the rotated area.
Rect rotatedFrame(const Rect& frame);
