#pragma once
// Where the main window goes and how big it gets around the image: auto-resize, the six
// position modes, the scroll ranges and page steps, and whether the menu titles must
// shrink to one letter. Pure arithmetic on the metrics the window system reports.

#include "services/command_numbers.h"

struct PlacementInput {
    bool hasImage = false;
    int imageWidth = 0, imageHeight = 0;

    bool minimised = false, maximised = false;
    bool popupIcon = false;        // PopupIcon: a minimised window opens for a new image
    bool autoResize = true;        // AutoResize
    bool showScrollBars = true;    // ShowSBars
    int posMode = kCmdPosSame;     // PosMode: the position command last chosen

    // The frame around the client area: frameX and frameY are one side's border, and
    // captionHeight the title bar; menuHeight is one line of the menu bar.
    int frameX = 0, frameY = 0, captionHeight = 0, menuHeight = 0;
    // The largest client area of a maximised window, before the menu bar is taken off.
    int fullClientWidth = 1024, fullClientHeight = 768;
    int hScrollHeight = 16, vScrollWidth = 16;
    // The usable desktop: from left, top to right, bottom (exclusive).
    int desktopLeft = 0, desktopTop = 0, desktopRight = 1024, desktopBottom = 768;

    // The window as it is now (outer frame).
    int windowLeft = 0, windowTop = 0, windowWidth = 320, windowHeight = 400;

    // Window widths at which the full titles, and the one-letter titles, fit on one line.
    int fullMenuWidth = 0, shortMenuWidth = 0;
    // A menu bar too narrow for its titles takes a second line (the placement then adds one);
    // one that cannot wrap keeps the window at least shortMenuWidth wide.
    bool menuWraps = true;
};

struct Placement {
    bool skip = false;        // minimised without PopupIcon: nothing changes
    bool restore = false;     // bring the minimised window back first
    bool setGeometry = false; // move and size the window to the rectangle below
    int left = 0, top = 0, width = 0, height = 0;   // outer frame
    int rangeX = 0, rangeY = 0;                     // largest scroll positions
    int pageX = 0, pageY = 0;                       // page steps (0 without a range)
    bool shortTitles = false;
};

struct WindowPosition {
    int left, top, width, height;
};

// The window position for a window of this size by PosMode; the size is limited to the desktop.
WindowPosition positionFor(const PlacementInput& in, int width, int height);
Placement placeWindow(const PlacementInput& in);
