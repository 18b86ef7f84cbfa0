/*
 * Expands the option list into a table indexed by IntOption and keeps the current values in an
 * array with the same index, so lookup by key, get, set and reset share one numbering. Changes
 * made through set can run a hook; reset and the background colour write the array directly, and
 * no hook runs.
 */
#include "shell/settings.h"

#include <strings.h>

namespace {
const IntOptionInfo kIntOptions[] = {
#define VUZAD_INFO(key, scope, def) {#key, OptionScope::scope, def},
    VUZAD_INT_OPTIONS(VUZAD_INFO)
#undef VUZAD_INFO
};
static_assert(sizeof kIntOptions / sizeof kIntOptions[0] == static_cast<int>(IntOption::Count));
}  // namespace

const IntOptionInfo& intOptionInfo(IntOption option) { return kIntOptions[static_cast<int>(option)]; }

bool findIntOption(const std::string& key, IntOption& option) {
    // Linear scan in table order; on an unknown key the caller's option is left untouched.
    for (int i = 0; i < static_cast<int>(IntOption::Count); ++i)
        if (strcasecmp(kIntOptions[i].key, key.c_str()) == 0) {
            option = static_cast<IntOption>(i);
            return true;
        }
    return false;
}

bool parseDisplayClass(const std::string& text, DisplayClass& out) {
    if (text == "truecolour" || text == "truecolor") out = DisplayClass::TrueColour;
    else if (text == "palette") out = DisplayClass::Palette;
    else if (text == "sixteen") out = DisplayClass::SixteenColour;
    else return false;
    return true;
}

DisplayClass displayClassForDepth(int bitsPerPixel) {
    if (bitsPerPixel > 8) return DisplayClass::TrueColour;
    if (bitsPerPixel == 8) return DisplayClass::Palette;
    return DisplayClass::SixteenColour;
}

Settings::Settings(DisplayClass display) : display_(display) { reset(true); }

void Settings::set(IntOption option, int value) {
    // Stored before the hooks run, so a hook that reads the settings sees the new value. The store
    // keeps 16 bits, while a hook with an argument gets the int as passed.
    ints_[static_cast<int>(option)] = static_cast<std::int16_t>(value);
    switch (option) {
    case IntOption::EnableUndo: if (onEnableUndo) onEnableUndo(value); break;
    case IntOption::AutoQuantize: if (value == 1 && onAutoQuantize) onAutoQuantize(); break;
    case IntOption::AutoResize: if (value == 1 && onAutoResize) onAutoResize(); break;
    case IntOption::ThickAreaFrame: if (onThickAreaFrame) onThickAreaFrame(value); break;
    case IntOption::ShowSBars: if (onShowSBars) onShowSBars(value); break;
    default: break;
    }
}

// Each part is cut to its low byte so it can't spill into its neighbour: red 255, green 128 and
// blue 0 give 0xFF8000.
std::uint32_t Settings::backgroundColor() const {
    return std::uint32_t(CBackB() & 0xFF) | (std::uint32_t(CBackG() & 0xFF) << 8) |
           (std::uint32_t(CBackR() & 0xFF) << 16);
}

void Settings::setBackgroundColor(std::uint32_t bgr0) {
    ints_[static_cast<int>(IntOption::CBackB)] = bgr0 & 0xFF;
    ints_[static_cast<int>(IntOption::CBackG)] = (bgr0 >> 8) & 0xFF;
    ints_[static_cast<int>(IntOption::CBackR)] = (bgr0 >> 16) & 0xFF;
}

void Settings::setTmpPath(const std::string& path) { tmpPath_ = path; }

void Settings::reset(bool full) {
    for (int i = 0; i < static_cast<int>(IntOption::Count); ++i)
        if (full || kIntOptions[i].scope == OptionScope::Basic)
            ints_[i] = kIntOptions[i].defaultValue;
    // These two follow the display and replace the table's 0 even on a partial reset, so they must
    // come after the loop.
    ints_[static_cast<int>(IntOption::NeedQuantizeRead)] = isTrueColourDisplay(display_) ? 0 : 1;
    ints_[static_cast<int>(IntOption::UseSysPalette)] = isSixteenColourDisplay(display_) ? 1 : 0;
    tmpPath_ = "./";
}
