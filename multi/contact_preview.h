#pragma once
// The contact-sheet preview's arithmetic: sheet and preview coordinates, which edge of the
// selected thumbnail the cursor is on, moving, resizing by an edge with the file's own
// proportions, the minimum size and the global resize.

#include <vector>

#include "multi/contact_layout.h"

enum class PreviewEdge { None, Top, Bottom, Left, Right };

// The preview area (pw x ph) standing for the sheet (W x H); conversions round to nearest.
struct PreviewScale {
    int pw = 1, ph = 1, sheetWidth = 1, sheetHeight = 1;
    int toPreviewX(int x) const;
    int toPreviewY(int y) const;
    int toSheetX(int px) const;
    int toSheetY(int py) const;
};

// The edge of the thumbnail within one preview pixel of the point; left and right win.
PreviewEdge previewEdgeAt(const ContactRecord& record, const PreviewScale& scale, int px, int py);
// The first record whose thumbnail holds the preview point, or -1.
int previewRecordAt(const std::vector<ContactRecord>& records, const PreviewScale& scale, int px, int py);
// Moves the thumbnail's top-left corner to (left, top) in sheet coordinates.
void moveContactRecord(ContactRecord& record, int left, int top);
// Puts the edge at the sheet coordinate, keeping the file's proportions, then the minimum size.
void resizeContactRecord(ContactRecord& record, PreviewEdge edge, int coordinate);
// No side shorter than 10 pixels.
void keepMinimumSize(ContactRecord& record);
// Every thumbnail scaled by percent / 100 from its top-left corner.
void resizeAllContactRecords(std::vector<ContactRecord>& records, int percent);
