#pragma once
// The choices of the Color Depth and Quantizing Options dialog: true colour or a palette of
// 256 colours, the 16 Windows colours, black and white or a custom count, and dithering.

#include <string>

class Settings;

// The radio buttons of the palette choice, by control number.
enum PaletteChoice : int { kPalette256 = 105, kPaletteWindows = 106, kPaletteBlackWhite = 107, kPaletteCustom = 103 };

inline constexpr const char* kCustomCountMessage = "Use an integer between 16 and 256.";

struct ColorDepthChoice {
    bool palette = true;   // 102 selected, else 101 (true colour)
    int choice = kPalette256;
    int custom = 256;      // the count the field shows
    bool dither = true;
    bool trueColorAllowed = true;
};

// The palette part preset from the options: the Windows palette when UseSysPalette is on,
// else from NColorsCreatePal (256, 2 or a custom count).
ColorDepthChoice paletteChoiceFromSettings(const Settings& settings);
// Color Depth: a palette image offers true colour; a true-colour image must become a palette one.
ColorDepthChoice colorDepthPreset(const Settings& settings, bool paletteImage);
// Quantizing Options: the reading options as they are.
ColorDepthChoice quantizingPreset(const Settings& settings);

// The custom count typed in the field: an unsigned number within 16...256, else false.
bool parseCustomCount(const std::string& text, int& count);
// The colour count the choice asks for: 0 for true colour.
int chosenCount(const ColorDepthChoice& choice);
// Quantizing Options' OK.
void storeQuantizing(Settings& settings, const ColorDepthChoice& choice);
