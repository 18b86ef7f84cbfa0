#pragma once
// The toolbar's rules without its window: which command each of the 32 buttons posts,
// where the full and the collapsed toolbar go beside the main window, which buttons are
// usable, and how it collapses and greys while a long operation runs.

#include <bitset>

#include "shell/command_table.h"

inline constexpr int kToolbarButtons = 32;
inline constexpr int kToolbarWidth = 54, kToolbarHeight = 365;
inline constexpr int kToolButtonWidth = 24, kToolButtonHeight = 23;
inline constexpr int kToolbarStripHeight = 9;  // the caption strip at the top
inline constexpr int kJpegButton = 29;

struct ToolButtonInfo {
    int command;       // posted by the left button
    int rightCommand;  // posted by the right button; 0: the right button does nothing
};
const ToolButtonInfo& toolButton(int index);

struct ToolRect {
    int x, y, w, h;
};

// Where button i sits in the full toolbar: two columns of 16.
ToolRect toolButtonRect(int index);

// The main window's geometry as the toolbar needs it (screen co-ordinates).
struct ToolbarFrame {
    int frameLeft, frameTop, frameRight;  // outer frame; right is one past the last pixel
    int clientTop;                        // below the caption and the menu bar
    int frameX, frameY;                   // border widths
    int captionHeight;                    // 0 when the window has no caption of its own
    int captionButtonWidth;               // one of the caption's buttons
    int desktopRight, desktopBottom;      // one past the last pixel
};
ToolRect fullToolbarRect(const ToolbarFrame& f, bool leftSide);
ToolRect collapsedToolbarRect(const ToolbarFrame& f);

// The clicks on the full toolbar's caption strip.
enum class StripClick { None, Collapse, SwitchSide };
StripClick stripClickAt(int x, int y);

// Every button whose command's menu item would be usable in this state.
std::bitset<kToolbarButtons> usableToolButtons(const MenuState& state);

// The modes of the toolbar and their changes.
struct ToolbarState {
    bool captionMode = false;
    bool leftSide = false;
    bool wanted = false;
    bool allowed = false;
    bool disabled = false;
    bool collapsedByBusy = false;
    int jpegIndicator = 0;  // which picture button 29 shows: 0 Normal, 1 Preview

    // A long operation starts (false) or ends (true): collapses and greys, then comes back.
    void enable(bool on);
    bool shown() const { return wanted && allowed; }
};
