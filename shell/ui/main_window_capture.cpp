// Screen capture: the window, its client area, a dragged rectangle or the whole desktop,
// brought in as any other image through InsertImage.
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include "platform/qt/x11_windows.h"
#include "services/messages.h"
#include "services/progress.h"
#include "shell/capture_rect.h"
#include "shell/ui/capture_picker.h"
#include "shell/ui/desktop_clipboard.h"
#include "shell/ui/main_window.h"
#include "shell/ui/main_window_edit.h"

namespace {
// Lets the windows that the hidden main window uncovered repaint before the screen is read.
void letScreenSettle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}
}  // namespace

// Works from one frozen picture of the screen: the window is hidden, the screen is grabbed, the
// user picks on that picture, and the chosen part is cut out of it and inserted.
void EditMenu::capture(int command) {
    if (capturing_ || !isIdle())
        return;
    const bool pickWindow = command == kCmdCaptureWindow || command == kCmdCaptureClientArea;
    if (pickWindow && !x11WindowPicking()) {
        showWarning("Capturing another program's window needs an X11 session; this desktop does not allow it. "
                    "Use Desktop Area instead.");
        return;
    }
    QScreen* shownOn = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    if (!shownOn)
        return;
    // Set before letScreenSettle runs the event loop, so a second capture command arriving there
    // returns at once. From here on no path may return early, or the window would stay hidden and
    // the flag set.
    capturing_ = true;
    window_.hide();
    letScreenSettle();
    const QRect geometry = shownOn->geometry();
    const QPixmap frozen = shownOn->grabWindow(0);
    // QRect::bottomRight is the last point inside, so one is added to make the end exclusive: a
    // 1920x1080 screen at (0,0) ends at (1920,1080), not (1919,1079).
    QPoint first = geometry.topLeft(), second = geometry.bottomRight() + QPoint(1, 1);
    bool picked = true;
    if (command != kCmdCaptureDesktop) {
        CapturePicker picker(frozen, geometry, command == kCmdCaptureDesktopArea);
        picked = picker.run(first, second);
        if (picked && pickWindow) {
            QRect frame, client;
            if (x11WindowAt(second, picker.winId(), frame, client)) {
                const QRect r = command == kCmdCaptureWindow ? frame : client;
                first = r.topLeft();
                second = r.topLeft() + QPoint(r.width(), r.height());
            } else {
                // No window was found at the point; two equal corners leave a rectangle without
                // extent.
                first = second;
            }
        }
    }
    CaptureRect rect;
    DIBImage captured;
    bool ok = false;
    if (picked) {
        const int scale = int(frozen.devicePixelRatio());
        // Desktop coordinates become relative to the grabbed screen: on a screen starting at x =
        // 1920, point 2000 becomes 80.
        if (!captureRectOf(first.x() - geometry.left(), first.y() - geometry.top(), second.x() - geometry.left(),
                           second.y() - geometry.top(), geometry.width(), geometry.height(), rect)) {
            showWarning("Can't capture an area with NULL dimension.");
        } else {
            // The pixmap is addressed in device pixels, the rectangle in logical ones. At ratio 2,
            // a 100x50 area at (10,20) is copied as 200x100 from (20,40), then scaled back to
            // 100x50.
            const QImage part = frozen.copy(rect.left * scale, rect.top * scale, rect.width * scale, rect.height * scale)
                                    .toImage()
                                    .scaled(rect.width, rect.height);
            ok = fromQImage(part, captured);
            if (!ok)
                reportNoMemory();
        }
    }
    // Reached after a cancelled pick, an empty rectangle and a failed conversion too, so the
    // window comes back in each case.
    window_.showNormal();
    window_.activateWindow();
    capturing_ = false;
    if (ok)
        edits_.insertImage(captured, true);
    window_.refreshMenuState();
}
