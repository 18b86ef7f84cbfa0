#pragma once
// The class of the screen, found once at start-up.

#include <string>

enum class DisplayClass { Palette, TrueColour, SixteenColour };

inline bool isPaletteDisplay(DisplayClass d) { return d == DisplayClass::Palette; }
inline bool isSixteenColorDisplay(DisplayClass d) { return d == DisplayClass::SixteenColour; }
inline bool isTrueColorDisplay(DisplayClass d) { return d == DisplayClass::TrueColour; }

// "truecolour", "palette" or "sixteen"; false for any other text.
bool parseDisplayClass(const std::string& text, DisplayClass& out);
// The class for a screen of the given depth: 24 or 32 bits true colour, 8 a palette, fewer sixteen colours.
DisplayClass displayClassForDepth(int bitsPerPixel);
// The class the program runs with: the one asked for (--display), else the one of
// VUZAD_AZI_DISPLAY, else the screen's. Unknown names are ignored.
DisplayClass chooseDisplayClass(int screenDepth, const std::string& requested = {});
