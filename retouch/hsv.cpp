#include "retouch/hsv.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {
int limitByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Division by 1...255 as a multiplication: with m = floor(2^32 / d) + 1, (x m) >> 32 is exact
// for 0 <= x < 2^17, because the error x (m - 2^32/d) / 2^32 stays below 1/255.
struct Reciprocals {
    std::array<std::uint64_t, 256> m{};
    constexpr Reciprocals() {
        for (std::uint64_t d = 1; d < 256; ++d)
            m[d] = (std::uint64_t(1) << 32) / d + 1;
    }
};
constexpr Reciprocals kReciprocals;

inline int divideSmall(int x, int d) {
    return int((std::uint64_t(x) * kReciprocals.m[std::size_t(d)]) >> 32);
}
// Truncating toward zero, as integer division does, for |x| < 2^17.
inline int divideSigned(int x, int d) {
    const int sign = x >> 31;  // 0 or -1
    const int q = divideSmall((x ^ sign) - sign, d);
    return (q ^ sign) - sign;
}
}  // namespace

// The six orderings of the channels, indexed by (r > g) * 4 + (g > b) * 2 + (r > b): which
// numerator (0: g - b, 1: r - g, 2: b - r) and which base angle. The spread is always the largest
// channel minus the smallest. Selecting by table keeps the pixel loop free of unpredictable branches.
struct Sector {
    std::uint8_t numerator;
    std::int16_t base;
};
constexpr Sector kSectors[8] = {
    {1, 240},  // r <= g, g <= b, r <= b: blue largest
    {2, 120},  // r <= g, g <= b, r > b: cannot happen; any entry will do
    {2, 120},  // r <= g, g > b, r <= b: green largest
    {2, 120},  // r <= g, g > b, r > b: green largest
    {1, 240},  // r > g, g <= b, r <= b: blue largest
    {0, 360},  // r > g, g <= b, r > b: red largest
    {0, 0},    // r > g, g > b, r <= b: cannot happen
    {0, 0},    // r > g, g > b, r > b: red largest
};

Hsv RgbToHsv(int r, int g, int b) {
    if (r == g && g == b)
        return {0, 0, r};
    const int v = std::max(std::max(r, g), b);
    const int d = v - std::min(std::min(r, g), b);
    const Sector sector = kSectors[(r > g) * 4 + (g > b) * 2 + (r > b)];
    const int numerators[3] = {g - b, r - g, b - r};
    const int n = numerators[sector.numerator];
    // 256, not 255: a fully saturated colour reaches the limit.
    const int s = std::min(divideSmall(d * 256 + (v >> 1), v), 255);
    int h = divideSigned(n * 60, d) + sector.base;
    h = h < 0 ? h + 360 : h >= 360 ? h - 360 : h;
    return {h, s, v};
}

Rgb HsvToRgb(int h, int s, int v) {
    if (s == 0)
        return {v, v, v};
    const int c = (s * v + (v >> 1)) >> 8;
    const int f = h % 60;
    const int x = (f * c + 30) / 60;
    const int m = v - c;
    // Per sector, which of v, v - x, m, m + x each of red, green and blue takes.
    static constexpr std::uint8_t kPick[6][3] = {{0, 3, 2}, {1, 0, 2}, {2, 0, 3}, {2, 1, 0}, {3, 2, 0}, {0, 2, 1}};
    const int values[4] = {v, v - x, m, m + x};
    // Sectors 0...4 by the hue; any other quotient, a negative one too, takes the last.
    const int quotient = h / 60;
    const int sector = quotient >= 0 && quotient < 5 ? quotient : 5;
    const std::uint8_t* pick = kPick[sector];
    return {limitByte(values[pick[0]]), limitByte(values[pick[1]]), limitByte(values[pick[2]])};
}
