#include "shell/device_caps.h"

#include <cstdint>

namespace {
// Device values were 16-bit and shown unsigned, so -1 ("not on a colour table") reads 65535.
std::string unsignedText(int value) { return std::to_string(static_cast<std::uint16_t>(value)); }

constexpr const char* kNone = "-----";
}  // namespace

DeviceCapsFields deviceCapsFields(const ScreenFacts& screen, DisplayClass display) {
    int bits = screen.depth, numColors = -1;
    bool palette = false;
    int paletteSize = 0, reserved = 0, colorRes = 0;
    switch (display) {
    case DisplayClass::Palette:
        // A 256-colour display: 20 colours fixed by the system, 6 bits per gun.
        bits = 8, numColors = 20, palette = true, paletteSize = 256, reserved = 20, colorRes = 18;
        break;
    case DisplayClass::SixteenColour:
        bits = 4, numColors = 16;
        break;
    case DisplayClass::TrueColour:
        if (bits < 15)
            bits = 24;
        break;
    }
    DeviceCapsFields f;
    f[0] = std::to_string(screen.driverVersion);
    f[1] = unsignedText(screen.width);
    f[2] = unsignedText(screen.height);
    f[3] = unsignedText(bits);
    f[4] = "1";
    f[5] = unsignedText(numColors);
    f[6] = palette ? "YES" : "NO";
    f[7] = palette ? unsignedText(paletteSize) : kNone;
    f[8] = palette ? unsignedText(reserved) : kNone;
    f[9] = palette ? unsignedText(colorRes) : kNone;
    f[10] = "REGNS";  // painting clips to any region
    f[11] = "YES";
    f[12] = "YES";
    return f;
}
