#pragma once
// The text, font and colours of a text overlay; one record for Add Text ("Normal") and
// one for contact-sheet labels ("Contact").

#include <cstdint>
#include <string>

struct TextAttributes {
    std::string text;              // at most 254 characters ("Normal" only)
    std::string font = "system";   // at most 31 characters
    int alignment = 0;
    int direction = 0;             // "Normal" only
    // Flags, kept as the settings file holds them: any value but 0 is on.
    std::int16_t bold = 0, italic = 0, underline = 0, strike = 0;
    std::int16_t opaque = 0;
    int points = 10;
    std::uint32_t foreground = 0x00FFFFFF;  // red in the low byte
    std::uint32_t background = 0x00000000;  // red in the low byte
    int foregroundIndex = 0;                 // colour-table indexes on palette images; not stored
    int backgroundIndex = 0;
    bool operator==(const TextAttributes&) const = default;
};
