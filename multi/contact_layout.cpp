/*
 * Turns file sizes and label measurements into pixel positions on a contact sheet; nothing is
 * drawn here. layoutContactSheet reads the width and height already in each record and fills in
 * its thumbnail corners and label size, and contactLabelRect later derives the label's place from
 * those fields. Corners are inclusive, so a thumbnail's width is right - left + 1.
 */
#include "multi/contact_layout.h"

#include <algorithm>
#include <cmath>

#include "formats/dispatch.h"

namespace {
constexpr int kGap = 5;
}

void contactSheetSize(int contaDim, int& width, int& height) {
    static const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    const int* s = (contaDim >= 0 && contaDim < 4) ? sizes[contaDim] : sizes[1];
    width = s[0];
    height = s[1];
}

std::string contactLabel(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Bytes from 0x80 up pass unchanged, so the parts of a multi-byte UTF-8 character stay intact.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(c < 0x80 ? std::tolower(c) : c); });
    return name;
}

ContactGrid layoutContactSheet(std::vector<ContactRecord>& records, const std::vector<std::string>& paths,
                               const RasterFont& labelFont, int sheetWidth, int sheetHeight) {
    ContactGrid g;
    const int n = int(std::min(records.size(), paths.size()));
    if (n == 0)
        return g;
    // The rounded square root gives a nearly square grid, then rows are added until every file has
    // a cell: 7 files give 3 columns and 7 / 3 = 2 rows, which the loop raises to 3.
    g.cols = int(std::sqrt(double(n)) + 0.5);
    g.rows = n / g.cols;
    while (g.rows * g.cols < n)
        ++g.rows;
    const int labelHeight = labelFont.measure(contactLabel(paths[0])).height;
    // One gap stands before each column and one after the last: 3 columns on a sheet 800 wide lose
    // 20 pixels and leave cells 260 wide.
    g.cellWidth = (sheetWidth - (kGap * g.cols + kGap)) / g.cols;
    g.cellHeight = (sheetHeight - labelHeight * g.rows - (kGap * g.rows + kGap)) / g.rows;
    // So many files that a cell has no room left: each still gets one pixel rather than a
    // rectangle that ends before it starts.
    const int cw = std::max(g.cellWidth, 1), ch = std::max(g.cellHeight, 1);
    for (int i = 0; i < n; ++i) {
        ContactRecord& r = records[std::size_t(i)];
        const int row = i / g.cols, col = i % g.cols;
        const TextExtent label = labelFont.measure(contactLabel(paths[std::size_t(i)]));
        r.labelWidth = std::int16_t(label.width);
        r.labelHeight = std::int16_t(label.height);
        const int x0 = kGap + col * (cw + kGap);
        const int y0 = kGap + row * (ch + label.height + kGap);
        int w, h;
        fitWithin(r.width, r.height, cw, ch, w, h);
        // The fit may round one pixel past the cell (it is placed as it comes, overhanging
        // into the gap), or down to nothing for a sliver of an image, which keeps one pixel.
        w = std::max(w, 1);
        h = std::max(h, 1);
        r.left = std::int16_t(x0 + (cw - w) / 2);
        r.top = std::int16_t(y0 + (ch - h) / 2);
        r.right = std::int16_t(r.left + w - 1);
        r.bottom = std::int16_t(r.top + h - 1);
    }
    return g;
}

bool contactLabelRect(const ContactRecord& r, int alignment, int sheetWidth, int sheetHeight, Rect& rect) {
    const int c = r.right - r.left + 1;
    rect.top = r.bottom;
    rect.bottom = r.bottom + r.labelHeight - 1;
    if (c < r.labelWidth) {
        switch (alignment) {
        case 1: rect.left = r.left; break;
        case 2: rect.left = r.right - r.labelWidth + 1; break;
        // The difference is negative here: a label of 60 under a thumbnail of 40 starts 10 pixels
        // left of it.
        default: rect.left = r.left + (c - r.labelWidth) / 2; break;
        }
        rect.right = rect.left + r.labelWidth - 1;
    } else {
        rect.left = r.left;
        rect.right = r.right - 1;
    }
    return intersectRect(rect, {0, 0, sheetWidth - 1, sheetHeight - 1});
}

int contactJpegDenominator(int fileWidth, int thumbnailWidth) {
    if (thumbnailWidth <= 0)
        return 8;
    // The limits lie midway between neighbouring denominators. A file 800 wide for a thumbnail of
    // 260 has a ratio of 3.08 and gets 4.
    const double q = double(fileWidth) / thumbnailWidth;
    return q >= 6.0 ? 8 : q >= 3.0 ? 4 : q >= 1.5 ? 2 : 1;
}
