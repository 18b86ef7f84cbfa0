#include "shell/placement.h"

#include <algorithm>

#include "services/command_numbers.h"

WindowPosition positionFor(const PlacementInput& in, int width, int height) {
    const int dl = in.desktopLeft, dt = in.desktopTop, dr = in.desktopRight, db = in.desktopBottom;
    const int fx = in.frameX, fy = in.frameY;
    // The corner modes put the side and bottom borders just outside the screen so the client
    // area reaches the edge; the top of the frame stays on it, or the title bar, and with it
    // the window manager's buttons, would be out of reach.
    const bool top = in.posMode == kCmdPosTopLeft || in.posMode == kCmdPosTopRight;
    width = std::min(width, dr - dl + 2 * fx);
    height = std::min(height, db - dt + (top ? fy : 2 * fy));
    switch (in.posMode) {
    case kCmdPosTopLeft: return {dl - fx, dt, width, height};
    case kCmdPosBottomLeft: return {dl - fx, db + fy - height, width, height};
    case kCmdPosTopRight: return {dr + fx - width, dt, width, height};
    case kCmdPosBottomRight: return {dr + fx - width, db + fy - height, width, height};
    case kCmdPosCentre: return {dl + (dr - dl - width) / 2, dt + (db - dt - height) / 2, width, height};
    default: return {in.windowLeft, in.windowTop, width, height};
    }
}

namespace {
struct ClientSize {
    int cw, ch, rx, ry;
    bool hBar, vBar;
};

// Takes the bars off the available area in two rounds (a horizontal bar can bring a vertical one).
void fitBars(const PlacementInput& in, int w, int h, int& aw, int& ah, bool& hBar, bool& vBar) {
    if (!in.showScrollBars)
        return;
    // The second round serves the opposite case. With 800x600 available and bars of 16, a 790x610
    // image first needs only the vertical bar; that leaves 784, so round two adds the horizontal
    // one.
    for (int round = 0; round < 2; ++round) {
        if (w > aw && !hBar) {
            ah -= in.hScrollHeight;
            hBar = true;
        }
        if (h > ah && !vBar) {
            aw -= in.vScrollWidth;
            vBar = true;
        }
    }
}

ClientSize fixedClient(const PlacementInput& in, int cw, int ch, int aw, int ah) {
    const int w = in.imageWidth, h = in.imageHeight;
    bool hBar = false, vBar = false;
    fitBars(in, w, h, aw, ah, hBar, vBar);
    return {cw, ch, std::max(0, w - aw), std::max(0, h - ah), hBar, vBar};
}

ClientSize autoResizedClient(const PlacementInput& in, int aw, int ah) {
    const int w = in.imageWidth, h = in.imageHeight;
    // Space the bars add to the image's size. Here the available area stays fixed and the needed
    // size grows, the reverse of fitBars.
    int ex = 0, ey = 0;
    bool hBar = false, vBar = false;
    if (in.showScrollBars) {
        for (int round = 0; round < 2; ++round) {
            if (w + ex > aw && !hBar) {
                ey = in.hScrollHeight;
                hBar = true;
            }
            if (h + ey > ah && !vBar) {
                ex = in.vScrollWidth;
                vBar = true;
            }
        }
    }
    ClientSize c{aw, ah, 0, 0, hBar, vBar};
    bool firstPass = true;
    for (;;) {
        // An axis with room to spare shrinks the client to the image plus its bar. Otherwise the
        // client keeps the full available size and the excess becomes the scroll range, which is 0
        // on an exact fit.
        if (w + ex < aw) {
            c.rx = 0;
            c.cw = w + ex;
            if (firstPass) {
                // Cleared before the loop can repeat, so the extra menu line is added to ey only
                // once.
                firstPass = false;
                // A client narrower than the one-letter menu wraps the menu onto a second line.
                if (in.menuWraps && c.cw < in.shortMenuWidth) {
                    ey += in.menuHeight;
                    if (h + ey > ah && !vBar && in.showScrollBars) {
                        ex += in.vScrollWidth;
                        vBar = c.vBar = true;
                        // The new vertical bar widened ex, so the width has to be worked out
                        // again; it may no longer fit.
                        continue;
                    }
                }
            }
        } else {
            c.rx = w + ex - aw;
        }
        break;
    }
    if (h + ey < ah) {
        c.ry = 0;
        c.ch = h + ey;
    } else {
        c.ry = h + ey - ah;
    }
    return c;
}

int pageOf(int range, int client) { return range != 0 ? client / 4 : 0; }
}  // namespace

Placement placeWindow(const PlacementInput& in) {
    Placement p;
    if (in.minimised) {
        if (!in.popupIcon) {
            p.skip = true;
            return p;
        }
        p.restore = true;
    }
    // What the window adds around its client area. Client sizes plus nx and ny give window sizes,
    // and subtracting them goes the other way.
    const int nx = 2 * in.frameX;
    const int ny = in.captionHeight + in.menuHeight + 2 * in.frameY;

    if (!in.hasImage) {
        int width = in.windowWidth;
        if (!in.maximised && in.autoResize) {
            WindowPosition pos = positionFor(in, 320, 400);
            p.setGeometry = true;
            p.left = pos.left, p.top = pos.top, p.width = pos.width, p.height = pos.height;
            width = pos.width;
        }
        p.shortTitles = width < in.fullMenuWidth;
        return p;
    }

    const int aw = in.fullClientWidth;
    const int ah = in.fullClientHeight - in.menuHeight;
    ClientSize c;
    if (in.maximised) {
        c = fixedClient(in, aw, ah, aw, ah);
    } else if (in.autoResize) {
        c = autoResizedClient(in, aw, ah);
    } else {
        int cw = in.windowWidth - nx, ch = in.windowHeight - ny;
        int availH = ch;
        // A wrapped menu lowers only the height available to the image. The client height stays as
        // it was, so the window doesn't change size.
        if (in.menuWraps && cw < in.shortMenuWidth)
            availH -= in.menuHeight;
        c = fixedClient(in, cw, ch, cw, availH);
    }

    // A menu bar that cannot wrap keeps the window as wide as its one-letter titles.
    const int width = std::max(c.cw + nx, in.menuWraps ? 0 : in.shortMenuWidth), height = c.ch + ny;
    p.shortTitles = width < in.fullMenuWidth;
    // A maximised window gets ranges and pages but no new geometry.
    if (!in.maximised) {
        WindowPosition pos = positionFor(in, width, height);
        p.setGeometry = true;
        p.left = pos.left, p.top = pos.top, p.width = pos.width, p.height = pos.height;
    }
    p.rangeX = c.rx;
    p.rangeY = c.ry;
    // The page is a quarter of the client area that the bars leave.
    const bool hShown = in.showScrollBars && c.rx > 0, vShown = in.showScrollBars && c.ry > 0;
    // With a client 800 wide and a vertical bar of 16, the page is 784 / 4 = 196. An axis without
    // a scroll range gets a page of 0.
    p.pageX = pageOf(c.rx, c.cw - (vShown ? in.vScrollWidth : 0));
    p.pageY = pageOf(c.ry, c.ch - (hShown ? in.hScrollHeight : 0));
    return p;
}
