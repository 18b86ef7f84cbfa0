/*
 * Fills the lookup tables once, so that a conversion takes only lookups, additions and shifts.
 */
#include "retouch/ycbcr.h"

#include "retouch/range_limit.h"

YCbCrTables::YCbCrTables() {
    for (std::int32_t i = 0; i < 256; ++i) {
        ry_[i] = 19595 * i;
        gy_[i] = 38470 * i;
        by_[i] = 7471 * i + 32768;
        rcb_[i] = -11059 * i;
        gcb_[i] = -21709 * i;
        // 8388608 is 128 << 16: a grey's chroma terms cancel out, leaving 128.
        bcb_[i] = rcr_[i] = 32768 * i + 8388608;
        gcr_[i] = -27439 * i;
        bcr_[i] = -5329 * i;
        // Centred on 127.5, not 128.
        const std::int32_t x = 2 * i - 255;
        crR_[i] = std::int16_t((45941 * x + 32768) >> 16);
        cbB_[i] = std::int16_t((58065 * x + 32768) >> 16);
        crG_[i] = -23401 * x;
        cbG_[i] = -11277 * x + 32768;
    }
}

// Sums may leave 0...255: y 0 with cb 0 looks up index -226 for blue.
Rgb YCbCrTables::YCbCrToRgb(int y, int cb, int cr) const {
    return {kRangeLimit[y + crR_[cr]], kRangeLimit[y + ((cbG_[cb] + crG_[cr]) >> 16)], kRangeLimit[y + cbB_[cb]]};
}
