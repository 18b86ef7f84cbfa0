#pragma once
// The three channel lookup tables shared by the colour adjustments and the curves panel, and
// the builders of the one-table curves. Only the low 8 bits of an entry are used when applying.

#include <array>
#include <cstdint>

using ChannelTable = std::array<std::uint16_t, 256>;

struct ChannelTables {
    ChannelTable red, green, blue;
    ChannelTables() { resetAll(); }
    void resetAll();
    ChannelTable& operator[](int channel) { return channel == 0 ? red : channel == 1 ? green : blue; }
    const ChannelTable& operator[](int channel) const { return channel == 0 ? red : channel == 1 ? green : blue; }
};

void SetIdentityTable(ChannelTable& table);

// T[i] = integer part of 255 (i/255)^(1/gamma) + 0.5, at most 255.
void BuildGammaTable(ChannelTable& table, double gamma);
// The exponent of a gamma slider value s in -99...300: (s + 100) / 100.
double gammaOfSlider(int s);
// The one-slider curves; a value of 0 gives the identity in every mode.
void BuildContrastTable(ChannelTable& table, int c);  // -64...64
void BuildSineHTable(ChannelTable& table, int s);     // 0...99
void BuildLogTable(ChannelTable& table, int l);       // 0...200
void BuildExpTable(ChannelTable& table, int e);       // 0...5

// The low bytes of the three tables, in pixel order, for the pass over the pixels.
struct PixelTables {
    explicit PixelTables(const ChannelTables& tables);
    // Maps count blue, green, red pixels from source to destination (which may be the same).
    void mapRow(const std::uint8_t* source, std::uint8_t* destination, int count) const;
    std::uint8_t b[256], g[256], r[256];
};
