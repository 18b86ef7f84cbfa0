#pragma once
// The Edit menu of the main window: Undo, the clipboard, Capture, the geometry commands on
// the image or its selection area through the edit commands, and Add Text.

#include <memory>

#include "shell/edit_commands.h"
#include "shell/menu_targets.h"

class DesktopClipboard;
class MainWindow;
struct ProgramState;

class EditMenu : public EditMenuCommands, public EditUi {
public:
    explicit EditMenu(MainWindow& window);
    ~EditMenu() override;

    EditCommands& edits() { return edits_; }
    bool clipboardOffersImage() const;
    // While a capture runs the window is hidden and takes no mouse.
    bool capturing() const { return capturing_; }

    // EditMenuCommands
    void undo() override { edits_.undo(); }
    void cut() override;
    void copy() override;
    void paste() override;
    void deleteArea() override { edits_.deleteImage(); }
    void capture(int command) override;  // main_window_capture.cpp
    void resize() override { edits_.resize(); }
    void redimension() override { edits_.redimension(); }
    void crop() override { edits_.crop(); }
    void undefineArea() override { edits_.undefine(); }
    void applyArea() override { edits_.apply(); }
    void addText() override;
    void flip(bool horizontal) override { edits_.flip(horizontal); }
    void rotate(bool clockwise) override { edits_.rotate(clockwise); }

    // EditUi
    bool askSaveChanges() override;
    bool askSize(bool redimension, bool area, int& width, int& height) override;
    bool askResize(bool area, int width0, int height0, int& width, int& height) override;
    void mainImageChanged(bool sizeChanged, bool modified) override;
    void mainImageUntitled(bool modified) override;

private:
    MainWindow& window_;
    ProgramState& program_;
    EditCommands edits_;
    std::unique_ptr<DesktopClipboard> clipboard_;
    bool capturing_ = false;
};
