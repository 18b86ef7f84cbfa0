#pragma once
// The fixed-point YCbCr conversions (the JFIF equations with 16 fractional bits) and their
// precomputed tables, built once for the whole program.

#include <array>
#include <cstdint>

struct YCbCr {
    int y, cb, cr;
    bool operator==(const YCbCr&) const = default;
};
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

class YCbCrTables {
public:
    YCbCrTables();

    YCbCr RgbToYCbCr(int r, int g, int b) const {
        return {(ry_[r] + gy_[g] + by_[b]) >> 16, (rcb_[r] + gcb_[g] + bcb_[b]) >> 16,
                (rcr_[r] + gcr_[g] + bcr_[b]) >> 16};
    }
    // Components within 0...255.
    Rgb YCbCrToRgb(int y, int cb, int cr) const;
    // The Y of RgbToYCbCr.
    int Luminance(int r, int g, int b) const { return (ry_[r] + gy_[g] + by_[b]) >> 16; }

private:
    using Table = std::array<std::int32_t, 256>;
    Table ry_, gy_, by_, rcb_, gcb_, bcb_, rcr_, gcr_, bcr_;
    std::array<std::int16_t, 256> crR_, cbB_;
    Table crG_, cbG_;
};
