// The primaries and transfers of the code points (ITU-T H.273) that still pictures use.
#include "formats/color_box.h"

#include <array>
#include <optional>

#include "core/color_profile.h"

namespace {

using Chromaticities = std::array<double, 8>;  // white, red, green, blue as x, y

constexpr double kD65x = 0.3127, kD65y = 0.3290;
constexpr Chromaticities kSrgbPrimaries{kD65x, kD65y, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

std::optional<Chromaticities> primariesOf(int code) {
    switch (code) {
    case 1:  // BT.709, sRGB's
    case 2:  // unspecified: taken as sRGB's
        return kSrgbPrimaries;
    case 4: return Chromaticities{0.310, 0.316, 0.67, 0.33, 0.21, 0.71, 0.14, 0.08};        // BT.470 M
    case 5: return Chromaticities{kD65x, kD65y, 0.64, 0.33, 0.29, 0.60, 0.15, 0.06};        // BT.601 625
    case 6:                                                                                 // BT.601 525
    case 7: return Chromaticities{kD65x, kD65y, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070};  // SMPTE 240M
    case 8: return Chromaticities{0.310, 0.316, 0.681, 0.319, 0.243, 0.692, 0.145, 0.049};  // film
    case 9: return Chromaticities{kD65x, kD65y, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046};  // BT.2020
    case 11: return Chromaticities{0.314, 0.351, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060}; // DCI-P3
    case 12: return Chromaticities{kD65x, kD65y, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060}; // Display P3
    case 22: return Chromaticities{kD65x, kD65y, 0.630, 0.340, 0.295, 0.605, 0.155, 0.077}; // EBU 3213
    default: return std::nullopt;
    }
}

constexpr ToneCurveShape kSrgbCurve{2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

enum class Transfer { Srgb, Other, HighDynamicRange, Unknown };

Transfer transferOf(int code, ToneCurveShape& curve) {
    switch (code) {
    // BT.709 and its kin are camera curves; a still picture tagged so is meant as sRGB is.
    case 1: case 2: case 6: case 13: case 14: case 15: curve = kSrgbCurve; return Transfer::Srgb;
    case 4: curve = {2.2}; return Transfer::Other;
    case 5: curve = {2.8}; return Transfer::Other;
    case 8: curve = {1.0}; return Transfer::Other;
    case 16: case 18: return Transfer::HighDynamicRange;  // PQ, HLG
    default: return Transfer::Unknown;
    }
}

}  // namespace

ColorBoxProfile profileForColorBox(const ColorBox& box) {
    ColorBoxProfile made;
    if (!box.hasNclx)
        return made;
    ToneCurveShape curve;
    const Transfer transfer = transferOf(box.transfer, curve);
    if (transfer == Transfer::HighDynamicRange) {
        made.highDynamicRange = true;
        return made;
    }
    const std::optional<Chromaticities> primaries = primariesOf(box.primaries);
    if (!primaries || transfer == Transfer::Unknown || (transfer == Transfer::Srgb && *primaries == kSrgbPrimaries))
        return made;
    made.profile = profileFromPrimaries(*primaries, curve);
    return made;
}
