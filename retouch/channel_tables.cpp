/*
 * Turns slider values into 256-entry lookup tables and runs rows of pixels through them. A builder
 * overwrites the whole table it is given, so nothing of an earlier curve remains. PixelTables then
 * takes a byte copy of the three tables, and mapRow works from that copy; a table changed
 * afterwards needs a new PixelTables to have an effect.
 */
#include "retouch/channel_tables.h"

#include <algorithm>
#include <cmath>

void ChannelTables::resetAll() {
    SetIdentityTable(red);
    SetIdentityTable(green);
    SetIdentityTable(blue);
}

void SetIdentityTable(ChannelTable& table) {
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = std::uint16_t(i);
}

double gammaOfSlider(int s) { return (s + 100) / 100.0; }

void BuildGammaTable(ChannelTable& table, double gamma) {
    const double exponent = 1.0 / gamma;
    for (int i = 0; i < 256; ++i) {
        // Adding 0.5 before the truncation rounds to nearest: with gamma 2, entry 64 comes to
        // 127.75 and is stored as 128.
        const int v = int(255.0 * std::pow(i / 255.0, exponent) + 0.5);
        table[std::size_t(i)] = std::uint16_t(std::min(v, 255));
    }
}

void BuildContrastTable(ChannelTable& table, int c) {
    if (c == 0) {
        SetIdentityTable(table);
    } else if (c <= -64) {
        table.fill(128);
    } else if (c >= 64) {
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = i < 128 ? 0 : 255;
    } else if (c > 0) {
        // With c = 32, entries 0 to 63 become 0 and those from 191 on 255. The ramp then runs over
        // 64 to 191, starting at 1 * 255 / 127 = 2; its last step gives 257, which the clamp
        // limits. The divisor stays positive because c is at most 63 here.
        for (int i = 0; i < 2 * c; ++i)
            table[std::size_t(i)] = 0;
        for (int i = 255 - 2 * c; i < 256; ++i)
            table[std::size_t(i)] = 255;
        for (int k = 1, i = 2 * c; i <= 255 - 2 * c; ++k, ++i)
            table[std::size_t(i)] = std::uint16_t(std::clamp(k * 255 / (255 - 4 * c), 0, 255));
    } else {
        // The output range narrows around the middle.
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = std::uint16_t((i + 1) * (255 + 4 * c) / 256 - 2 * c);
    }
}

// The curve builders keep their intermediates marked single in single precision; the library
// functions run in double on them.
void BuildSineHTable(ChannelTable& table, int s) {
    if (s == 0)
        return SetIdentityTable(table);
    // Up to s = 99 the exponent stays above 0. At 100 it would be 0, making a0 and a1 equal and
    // the division below 0 / 0.
    const float p = float(100 - s) / 100.0f;
    const float a0 = float(std::pow(std::sinh(0.0), double(p)));
    const float a1 = float(std::pow(std::sinh(1.0), double(p)));
    for (int i = 0; i < 256; ++i) {
        const float t = float(i) / 255.0f;
        const float v = float(std::pow(std::sinh(double(t)), double(p)));
        double w = (double(v) - double(a0)) / (double(a1) - double(a0)) * 255.0;
        w = std::clamp(w, 0.0, 255.0);
        table[std::size_t(i)] = std::uint16_t(int(w));
    }
}

void BuildLogTable(ChannelTable& table, int l) {
    if (l == 0)
        return SetIdentityTable(table);
    const float k = float(l) / 10.0f;
    for (int i = 0; i < 256; ++i) {
        // Dividing by 256 keeps t below 1. With l = 10, k is 1 and entry 128 is log(1.5) / log(2)
        // * 256, cut to 149.
        const float t = float(i) / 256.0f;
        const double w = std::log(1.0 + double(k) * double(t)) / std::log(1.0 + double(k)) * 256.0;
        table[std::size_t(i)] = std::uint16_t(std::min(int(w), 255));
    }
}

void BuildExpTable(ChannelTable& table, int e) {
    if (e == 0)
        return SetIdentityTable(table);
    const float q = float(101 - e) / 100.0f;
    for (int i = 0; i < 256; ++i) {
        const float t = float(i) / 255.0f;
        float w = float(255.0 * std::exp(double(t) - double(q)));
        // For e above 1 the exponent becomes positive near the top and the product passes 255.
        // With e = 1, q is 1 and the table runs from 93 to 255.
        w = std::clamp(w, 0.0f, 255.0f);
        table[std::size_t(i)] = std::uint16_t(int(w));
    }
}

PixelTables::PixelTables(const ChannelTables& tables) {
    for (int i = 0; i < 256; ++i) {
        b[i] = std::uint8_t(tables.blue[std::size_t(i)]);
        g[i] = std::uint8_t(tables.green[std::size_t(i)]);
        r[i] = std::uint8_t(tables.red[std::size_t(i)]);
    }
}

void PixelTables::mapRow(const std::uint8_t* source, std::uint8_t* destination, int count) const {
    // All loads of a group before its stores, so that source and destination may alias.
    int x = 0;
    // A count of 10 takes two groups of four here and leaves two pixels to the loop below.
    for (; x + 4 <= count; x += 4, source += 12, destination += 12) {
        const std::uint8_t s0 = source[0], s1 = source[1], s2 = source[2], s3 = source[3], s4 = source[4],
                           s5 = source[5], s6 = source[6], s7 = source[7], s8 = source[8], s9 = source[9],
                           s10 = source[10], s11 = source[11];
        destination[0] = b[s0], destination[1] = g[s1], destination[2] = r[s2];
        destination[3] = b[s3], destination[4] = g[s4], destination[5] = r[s5];
        destination[6] = b[s6], destination[7] = g[s7], destination[8] = r[s8];
        destination[9] = b[s9], destination[10] = g[s10], destination[11] = r[s11];
    }
    for (; x < count; ++x, source += 3, destination += 3) {
        const std::uint8_t s0 = source[0], s1 = source[1], s2 = source[2];
        destination[0] = b[s0], destination[1] = g[s1], destination[2] = r[s2];
    }
}
