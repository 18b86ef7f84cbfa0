/*
 * Binds slider values to the pixel functions through one constant table. The lambdas capture
 * nothing, so they convert to plain AdjustFunction pointers and can stand in constexpr rows; each
 * unpacks the inputs and values its apply function takes. The lookups answer with a pointer into
 * the table or null, and running the row's apply is left to the caller. Nothing here changes at
 * run time.
 */
#include "retouch/adjustments.h"

#include <algorithm>

#include "retouch/color_adjust.h"
#include "services/command_numbers.h"

namespace {
using Kind = AdjustDialogKind;
using In = const AdjustInputs&;
using V = const AdjustValues&;

// Locked sliders give three equal values: one table serves all three channels.
constexpr AdjustFunction gammaCorrect = [](In in, V v) {
    // The lock state is read off the values, not passed in. Unlocked sliders that happen to agree,
    // say at 50, 50, 50, count as locked too, which yields the same three tables.
    return ApplyGamma(in.session, in.tables, v[0], v[1], v[2], v[0] == v[1] && v[1] == v[2]);
};
constexpr AdjustFunction balanceColors = [](In in, V v) { return ApplyColorBalance(in.session, v[0], v[1], v[2]); };
constexpr AdjustFunction adjustHsv = [](In in, V v) { return ApplyHsvAdjust(in.session, v[0], v[1], v[2]); };
constexpr AdjustFunction adjustYCbCr = [](In in, V v) { return ApplyYCbCrAdjust(in.session, in.ycbcr, v[0], v[1], v[2]); };
constexpr AdjustFunction enhanceContrast = [](In in, V v) { return ApplyCurveAdjust(in.session, in.tables, BuildContrastTable, v[0]); };
constexpr AdjustFunction enhanceSineH = [](In in, V v) { return ApplyCurveAdjust(in.session, in.tables, BuildSineHTable, v[0]); };
constexpr AdjustFunction enhanceLog = [](In in, V v) { return ApplyCurveAdjust(in.session, in.tables, BuildLogTable, v[0]); };
constexpr AdjustFunction enhanceExp = [](In in, V v) { return ApplyCurveAdjust(in.session, in.tables, BuildExpTable, v[0]); };

// Wide enough to drive a byte level from one end to the other: 255 - 255 is 0 and 0 + 255 is 255.
// Sums that fall outside are clamped where the offset is applied.
constexpr SliderRange kSigned{-255, 255};

constexpr Adjustment kAdjustments[] = {
    {kCmdGamma, "&Gamma Correction...", "gamma", "Gamma Correction", Kind::ThreeSlidersWithLock, {"R", "G", "B"},
     {{-99, 300}, {-99, 300}, {-99, 300}}, 8, 48, gammaCorrect},
    {kCmdColorBalance, "Color &Balance...", "balance", "Color Balance", Kind::ThreeSliders, {"R", "G", "B"},
     {kSigned, kSigned, kSigned}, 8, 44, balanceColors},
    {kCmdHsv, "&HSV Adjust...", "hsv", "HSV Adjustment", Kind::ThreeSliders, {"H", "S", "V"},
     {{-359, 359}, kSigned, kSigned}, 8, 62, adjustHsv},
    {kCmdYCbCr, "&YCbCr Adjust...", "ycbcr", "YCbCr Adjustment", Kind::ThreeSliders, {"Y", "Cb", "Cr"},
     {kSigned, kSigned, kSigned}, 8, 63, adjustYCbCr},
    {kCmdContrast, "Contrast &Enhance...", "contrast", "Contrast Enhancement", Kind::OneSlider, {"C"}, {{-64, 64}}, 4,
     43, enhanceContrast},
    {kCmdSineHEnhance, "S&ineH Enhance...", "sineh", "SineH Enhancement", Kind::OneSlider, {"S"}, {{0, 99}}, 5, 50,
     enhanceSineH},
    {kCmdLogEnhance, "&Log Enhance...", "log", "Log Enhancement", Kind::OneSlider, {"L"}, {{0, 200}}, 10, 51, enhanceLog},
    {kCmdExpEnhance, "E&xp Enhance...", "exp", "Exp Enhancement", Kind::OneSlider, {"E"}, {{0, 5}}, 2, 47, enhanceExp},
};

// A command or a name given twice would make one of the rows unreachable.
constexpr bool rowsAreDistinct() {
    // Compares the rows pairwise while compiling. One side is made a string_view because == on two
    // char pointers would compare addresses, not text.
    for (const Adjustment& a : kAdjustments)
        for (const Adjustment& b : kAdjustments)
            if (&a != &b && (a.command == b.command || std::string_view(a.headlessName) == b.headlessName))
                return false;
    return true;
}
static_assert(rowsAreDistinct());
}  // namespace

// The span views static storage, so it and the row pointers of the lookups stay valid for the
// whole run.
std::span<const Adjustment> adjustments() { return kAdjustments; }

const Adjustment* adjustmentOfCommand(int command) {
    const auto* it = std::find_if(std::begin(kAdjustments), std::end(kAdjustments),
                                  [command](const Adjustment& a) { return a.command == command; });
    return it == std::end(kAdjustments) ? nullptr : it;
}

// The match is exact and case counts: "gamma" finds its row, "Gamma" gives null.
const Adjustment* adjustmentNamed(std::string_view headlessName) {
    const auto* it = std::find_if(std::begin(kAdjustments), std::end(kAdjustments),
                                  [headlessName](const Adjustment& a) { return a.headlessName == headlessName; });
    return it == std::end(kAdjustments) ? nullptr : it;
}
