#pragma once
// What the Device Caps box shows: the screen's figures, or those of the emulated display
// class when the program runs as on a palette or sixteen-colour display.

#include <array>
#include <string>

#include "services/display_class.h"

struct ScreenFacts {
    unsigned driverVersion = 0;  // the window system's version, as a number
    int width = 0, height = 0;   // pixels
    int depth = 24;              // bits per pixel the screen reports
};

// The thirteen value fields 101 to 113, in order.
using DeviceCapsFields = std::array<std::string, 13>;

DeviceCapsFields deviceCapsFields(const ScreenFacts& screen, DisplayClass display);
