#pragma once
// Where each file's thumbnail and label go on a contact sheet: the grid, the cells, the
// fitted thumbnails, the label rectangles and the JPEG scale each file is read at.

#include <cstdint>
#include <string>
#include <vector>

#include "core/rect.h"
#include "platform/text_rasterizer.h"

// One file on the sheet.
struct ContactRecord {
    std::int16_t left = 0, top = 0;            // top-left corner of the thumbnail
    std::int16_t width = 0, height = 0;        // the file's own size
    std::int16_t right = 0, bottom = 0;        // bottom-right corner (inclusive)
    std::int16_t labelWidth = 0, labelHeight = 0;
    std::int16_t format = 0;                   // ImageFormat code from identification
    bool operator==(const ContactRecord&) const = default;
};

struct ContactGrid {
    int cols = 0, rows = 0, cellWidth = 0, cellHeight = 0;
};

// The sheet size of a ContaDim value; 800 x 600 for values outside the table.
void contactSheetSize(int contaDim, int& width, int& height);

// A file's label: its name and extension, lower-cased.
std::string contactLabel(const std::string& path);

// Lays the records (one per path, width and height already probed) out on a sheet of the
// given size, measuring labels in the font.
ContactGrid layoutContactSheet(std::vector<ContactRecord>& records, const std::vector<std::string>& paths,
                               const RasterFont& labelFont, int sheetWidth, int sheetHeight);

// The label's rectangle under its thumbnail for the alignment (0 centre, 1 left, 2 right),
// clipped to the sheet; false when nothing of it is on the sheet.
bool contactLabelRect(const ContactRecord& record, int alignment, int sheetWidth, int sheetHeight, Rect& rect);

// The JPEG scale denominator (1, 2, 4 or 8) for reading a file of this width into a
// thumbnail this wide.
int contactJpegDenominator(int fileWidth, int thumbnailWidth);
