/*
 * Maps names and screen depths to a display class and picks the one to run with.
 */
#include "services/display_class.h"

#include <cstdlib>

// On false, out keeps its value, which chooseDisplayClass relies on.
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

DisplayClass chooseDisplayClass(int screenDepth, const std::string& requested) {
    DisplayClass chosen = displayClassForDepth(screenDepth);
    if (parseDisplayClass(requested, chosen))
        return chosen;
    // An unknown name here leaves the class found from the depth, so the result is always valid.
    if (const char* env = std::getenv("VUZAD_AZI_DISPLAY"))
        parseDisplayClass(env, chosen);
    return chosen;
}
