#pragma once
// Where a picture goes on a printer page: its printed size from the printer's aspect and
// the printer options, fitted into the page when asked, and its corner.

struct PrinterPage {
    int width = 0, height = 0;     // printable dots (HORZRES x VERTRES)
    int aspectX = 1, aspectY = 1;  // relative width and height of a dot
};

struct PrintOptions {
    bool fit = true;
    bool center = true;
    int percentCols = 100;
    int percentRows = 100;
};

struct PrintPlacement {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class PrintCheck { Fits, NullSize, Overflows };

// The printed size in integer arithmetic, then the corner (centred or top-left).
PrintPlacement placeOnPage(int imageWidth, int imageHeight, const PrinterPage& page, const PrintOptions& options);
// What to ask before printing: a zero size first, then a size larger than the page.
PrintCheck checkPlacement(const PrintPlacement& placement, const PrinterPage& page);
