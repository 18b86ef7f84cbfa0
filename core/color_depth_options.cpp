/*
 * Translates between the stored settings and the state of the colour dialogs. The preset functions
 * fill a ColorDepthChoice for the dialog to show, and storeQuantizing writes one back, using
 * chosenCount to turn the selected button into a number.
 */
#include "core/color_depth_options.h"

#include <cctype>

#include "services/settings.h"

ColorDepthChoice paletteChoiceFromSettings(const Settings& settings) {
    ColorDepthChoice c;
    c.dither = settings.UseDithering() != 0;
    // The Windows palette wins over the stored count, which is not even read in that case.
    if (settings.UseSysPalette()) {
        c.choice = kPaletteWindows, c.custom = 16;
        return c;
    }
    c.custom = settings.NColorsCreatePal();
    c.choice = c.custom == 256 ? kPalette256 : c.custom == 2 ? kPaletteBlackWhite : kPaletteCustom;
    return c;
}

ColorDepthChoice colorDepthPreset(const Settings& settings, bool paletteImage) {
    if (paletteImage) {
        ColorDepthChoice c;
        c.dither = settings.UseDithering() != 0;
        c.palette = false;
        return c;
    }
    ColorDepthChoice c = paletteChoiceFromSettings(settings);
    // True colour stays selectable for a palette image only; here the image is already true
    // colour.
    c.trueColorAllowed = false;
    return c;
}

ColorDepthChoice quantizingPreset(const Settings& settings) {
    if (!settings.NeedQuantizeRead()) {
        ColorDepthChoice c;
        c.dither = settings.UseDithering() != 0;
        c.palette = false;
        return c;
    }
    return paletteChoiceFromSettings(settings);
}

bool parseCustomCount(const std::string& text, int& count) {
    // Digits only, with the blanks an edit field may carry around them.
    std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    // Five characters at most keep v at 99999 or less, so the sum below cannot overflow.
    if (b == std::string::npos || e - b + 1 > 5)
        return false;
    int v = 0;
    for (std::size_t i = b; i <= e; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        v = v * 10 + (text[i] - '0');
    }
    // count is written only on success: " 064 " gives 64, while "12 8" and "300" leave it as it
    // was.
    if (v < 16 || v > 256)
        return false;
    count = v;
    return true;
}

int chosenCount(const ColorDepthChoice& c) {
    if (!c.palette)
        return 0;
    switch (c.choice) {
    case kPalette256: return 256;
    case kPaletteWindows: return 16;
    case kPaletteBlackWhite: return 2;
    default: return c.custom;
    }
}

void storeQuantizing(Settings& settings, const ColorDepthChoice& c) {
    settings.setUseDithering(c.dither ? 1 : 0);
    // True colour leaves the stored palette count alone, so an earlier count survives.
    if (!c.palette) {
        settings.setNeedQuantizeRead(0);
        settings.setUseSysPalette(0);
        return;
    }
    settings.setNeedQuantizeRead(1);
    settings.setUseSysPalette(c.choice == kPaletteWindows ? 1 : 0);
    settings.setNColorsCreatePal(chosenCount(c));
}
