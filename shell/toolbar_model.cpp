#include "shell/toolbar_model.h"

#include <algorithm>

namespace {
constexpr ToolButtonInfo kButtons[kToolbarButtons] = {
    {kCmdOpen, kCmdReopen}, {kCmdSaveAs, kCmdSave}, {kCmdMultipleOpen, 0}, {kCmdUndo, 0},
    {kCmdCut, 0}, {kCmdCopy, 0}, {kCmdPaste, 0}, {kCmdCrop, 0},
    {kCmdResize, 0}, {kCmdAddText, 0}, {kCmdFlipHorizontal, 0}, {kCmdFlipVertical, 0},
    {kCmdRotateLeft, 0}, {kCmdRotateRight, 0}, {kCmdGamma, 0}, {kCmdColorBalance, 0},
    {kCmdContrast, 0}, {kCmdHsv, 0}, {kCmdYCbCr, 0}, {kCmdInteractiveRgb, 0},
    {kCmdExpEnhance, 0}, {kCmdLogEnhance, 0}, {kCmdSineHEnhance, 0}, {kCmdGrayScale, 0},
    {kCmdNegative, 0}, {kCmdImageFilters, 0}, {kCmdPaletteEntry, 0}, {kCmdFullScreen, 0},
    {kCmdInterface, 0}, {kCmdJpegIo, 0}, {kCmdAbout, 0}, {kCmdContents, 0},
};
}  // namespace

const ToolButtonInfo& toolButton(int index) { return kButtons[std::clamp(index, 0, kToolbarButtons - 1)]; }

ToolRect toolButtonRect(int index) {
    // Even indexes fall in the left column, odd in the right. Button 5 gets x 27 and y 55; button
    // 31 starts at y 341 and ends at 364, inside the height of 365.
    return {3 + 24 * (index % 2), 11 + 22 * (index / 2), kToolButtonWidth, kToolButtonHeight};
}

ToolRect fullToolbarRect(const ToolbarFrame& f, bool leftSide) {
    // Beside the window, never over its client area: a side the screen has no room on gives
    // way to the other one; with room on neither it stays on its own side, off the screen's edge.
    const int leftX = f.frameLeft + f.frameX - kToolbarWidth, rightX = f.frameRight - f.frameX;
    const bool leftFits = leftX >= 0, rightFits = rightX + kToolbarWidth <= f.desktopRight;
    const bool onLeft = leftSide ? leftFits || !rightFits : leftFits && !rightFits;
    const int y = std::max(0, std::min(f.desktopBottom - kToolbarHeight, f.clientTop));
    return {onLeft ? leftX : rightX, y, kToolbarWidth, kToolbarHeight};
}

ToolRect collapsedToolbarRect(const ToolbarFrame& f) {
    // Left of the caption's buttons: a window manager commonly gives three (minimise,
    // maximise, close), and the button keeps half a button's gap from them.
    const int x = f.frameRight - f.frameX - 3 * f.captionButtonWidth - f.captionButtonWidth / 2 - kToolButtonWidth;
    // Without a caption of its own the button sits at the right end of the menu bar.
    const int y = f.captionHeight > 0 ? f.frameTop + f.frameY - (kToolButtonWidth - f.captionHeight) / 2
                                      : f.clientTop - kToolButtonHeight;
    return {x, std::max(0, y), kToolButtonWidth, kToolButtonHeight};
}

StripClick stripClickAt(int x, int y) {
    if (y >= 10)
        return StripClick::None;
    return x > 14 ? StripClick::SwitchSide : StripClick::Collapse;
}

std::bitset<kToolbarButtons> usableToolButtons(const MenuState& state) {
    // A button whose command isn't found keeps its bit clear.
    std::bitset<kToolbarButtons> usable;
    for (int i = 0; i < kToolbarButtons; ++i)
        if (const CommandInfo* info = findCommand(kButtons[i].command))
            usable[i] = commandEnabled(*info, state);
    return usable;
}

void ToolbarState::enable(bool on) {
    disabled = !on;
    // Only a collapse made by the busy state is undone, so a toolbar that was collapsed beforehand
    // stays so. A repeated enable(false) finds captionMode set and changes nothing more.
    if (on && captionMode && collapsedByBusy) {
        collapsedByBusy = false;
        captionMode = false;
    } else if (!on && !captionMode) {
        collapsedByBusy = true;
        captionMode = true;
    }
}
