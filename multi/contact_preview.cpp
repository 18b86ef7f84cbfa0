/*
 * Maps points between a preview and the sheet, finds the thumbnail or edge at a preview point, and
 * moves or resizes records. Records stay in sheet pixels: the hit tests convert them to preview
 * pixels, while the move and single resize functions expect coordinates already on the sheet. Both
 * resize functions finish with keepMinimumSize.
 */
#include "multi/contact_preview.h"

#include <cstdlib>

namespace {
// Adding half the divisor rounds a non-negative value to the nearest pixel: 402 on a sheet 800
// wide, in a preview 300 wide, gives 121000 / 800 = 151. A source side of 0 gives 0 instead of a
// division by zero.
int scaleRound(int value, int to, int from) { return from > 0 ? (value * to + from / 2) / from : 0; }
}  // namespace

int PreviewScale::toPreviewX(int x) const { return scaleRound(x, pw, sheetWidth); }
int PreviewScale::toPreviewY(int y) const { return scaleRound(y, ph, sheetHeight); }
int PreviewScale::toSheetX(int px) const { return scaleRound(px, sheetWidth, pw); }
int PreviewScale::toSheetY(int py) const { return scaleRound(py, sheetHeight, ph); }

PreviewEdge previewEdgeAt(const ContactRecord& r, const PreviewScale& s, int px, int py) {
    const int l = s.toPreviewX(r.left), rt = s.toPreviewX(r.right);
    const int t = s.toPreviewY(r.top), b = s.toPreviewY(r.bottom);
    if (py >= t && py <= b) {
        if (std::abs(px - l) <= 1)
            return PreviewEdge::Left;
        if (std::abs(px - rt) <= 1)
            return PreviewEdge::Right;
    }
    if (px >= l && px <= rt) {
        if (std::abs(py - t) <= 1)
            return PreviewEdge::Top;
        if (std::abs(py - b) <= 1)
            return PreviewEdge::Bottom;
    }
    return PreviewEdge::None;
}

int previewRecordAt(const std::vector<ContactRecord>& records, const PreviewScale& s, int px, int py) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ContactRecord& r = records[i];
        if (px >= s.toPreviewX(r.left) && px <= s.toPreviewX(r.right) && py >= s.toPreviewY(r.top) &&
            py <= s.toPreviewY(r.bottom))
            return int(i);
    }
    return -1;
}

void moveContactRecord(ContactRecord& r, int left, int top) {
    // The shifts must be taken before left and top change, since right and bottom need them to
    // keep the size.
    const int dx = left - r.left, dy = top - r.top;
    r.left = std::int16_t(left);
    r.top = std::int16_t(top);
    r.right = std::int16_t(r.right + dx);
    r.bottom = std::int16_t(r.bottom + dy);
}

void keepMinimumSize(ContactRecord& r) {
    int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    if (std::min(w, h) > 9 || r.width <= 0 || r.height <= 0)
        return;
    // An edge dragged past its opposite one turns the rectangle over: the file's own
    // proportions then say which side is the smaller.
    const bool widthSmaller = (w <= 0 || h <= 0) ? r.width <= r.height : w <= h;
    // The smaller side becomes 10 and the other follows the file: a 400 x 300 picture shrunk to 8
    // x 6 becomes 13 x 10. The top-left corner stays where it is.
    if (widthSmaller) {
        w = 10;
        h = r.height * 10 / r.width;
    } else {
        h = 10;
        w = r.width * 10 / r.height;
    }
    r.right = std::int16_t(r.left + w - 1);
    r.bottom = std::int16_t(r.top + h - 1);
}

void resizeContactRecord(ContactRecord& r, PreviewEdge edge, int v) {
    if (r.width <= 0 || r.height <= 0)
        return;
    // Bottom and Right keep the top-left corner fixed, Top and Left the bottom-right one. For a
    // 400 x 300 file, a new height of 150 gives a width of 400 * 150 / 300 = 200.
    switch (edge) {
    case PreviewEdge::Bottom:
        r.bottom = std::int16_t(v);
        r.right = std::int16_t(r.left + r.width * (r.bottom - r.top + 1) / r.height - 1);
        break;
    case PreviewEdge::Top:
        r.top = std::int16_t(v);
        r.left = std::int16_t(r.right - r.width * (r.bottom - r.top + 1) / r.height + 1);
        break;
    case PreviewEdge::Left:
        r.left = std::int16_t(v);
        r.top = std::int16_t(r.bottom - r.height * (r.right - r.left + 1) / r.width + 1);
        break;
    case PreviewEdge::Right:
        r.right = std::int16_t(v);
        r.bottom = std::int16_t(r.top + r.height * (r.right - r.left + 1) / r.width - 1);
        break;
    case PreviewEdge::None: return;
    }
    keepMinimumSize(r);
}

void resizeAllContactRecords(std::vector<ContactRecord>& records, int percent) {
    const double f = percent / 100.0;
    for (ContactRecord& r : records) {
        if (r.width <= 0)
            continue;
        // The present size is scaled, not the file's, so repeated calls multiply. A span of 99 at
        // 50 percent gives int(49.5 + 0.5) = 50, and the height then follows from the file's
        // proportions.
        const int w = int((r.right - r.left) * f + 0.5);
        r.right = std::int16_t(r.left + w);
        r.bottom = std::int16_t(r.top + r.height * w / r.width);
        keepMinimumSize(r);
    }
}
