#pragma once
// Finding another program's window under a point, for the capture of a window: possible
// only when the program runs on an X server.

#include <QRect>
#include <QtGui/qwindowdefs.h>

// True when the program talks to an X server (picking windows works).
bool x11WindowPicking();
// The top-level window under a screen point (skipping the window exclude): its whole
// rectangle with the frame, and its client area, in screen coordinates. False when there is
// none or the program is not on X11.
bool x11WindowAt(QPoint point, WId exclude, QRect& frame, QRect& client);
