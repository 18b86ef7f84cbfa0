/*
 * Computes the size and corner of a picture on a printer page, then classes the result so that the
 * caller can ask before printing. Sizes are worked out in 64 bits and capped at 1 << 30 before
 * they return to int.
 */
#include "multi/print_layout.h"

#include <algorithm>
#include <cstdint>

#include "formats/dispatch.h"

PrintPlacement placeOnPage(int w, int h, const PrinterPage& page, const PrintOptions& o) {
    PrintPlacement p;
    const std::int64_t ax = std::max(1, page.aspectX), ay = std::max(1, page.aspectY);
    std::int64_t pw = std::int64_t(w) * ay / ax;
    std::int64_t ph = std::int64_t(h) * ax / ay;
    pw = pw * o.percentCols / 100;
    // Division truncates: a height of 1 at 50 percent becomes 0, which skips the fit and ends as
    // NullSize.
    ph = ph * o.percentRows / 100;
    if (o.fit && pw > 0 && ph > 0) {
        int fw, fh;
        fitWithin(int(std::min<std::int64_t>(pw, 1 << 30)), int(std::min<std::int64_t>(ph, 1 << 30)), page.width,
                  page.height, fw, fh);
        pw = std::min(fw, page.width);
        ph = std::min(fh, page.height);
    }
    p.width = int(std::min<std::int64_t>(pw, 1 << 30));
    p.height = int(std::min<std::int64_t>(ph, 1 << 30));
    if (o.center) {
        // Without fit the corner can be negative: width 140 on a page of 100 gives x = -20.
        p.x = (page.width - p.width) / 2;
        p.y = (page.height - p.height) / 2;
    }
    return p;
}

PrintCheck checkPlacement(const PrintPlacement& p, const PrinterPage& page) {
    if (p.width == 0 || p.height == 0)
        return PrintCheck::NullSize;
    if (p.width > page.width || p.height > page.height)
        return PrintCheck::Overflows;
    return PrintCheck::Fits;
}
