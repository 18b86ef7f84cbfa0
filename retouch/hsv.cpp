#include "retouch/hsv.h"

namespace {
int limitByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
}

Hsv RgbToHsv(int r, int g, int b) {
    if (r == g && g == b)
        return {0, 0, r};
    int v, d, n, base;
    if (r > g) {
        if (g > b) {
            v = r, d = r - b, n = g - b, base = 0;
        } else if (r > b) {
            v = r, d = r - g, n = g - b, base = 360;
        } else {
            v = b, d = b - g, n = r - g, base = 240;
        }
    } else if (r > b) {
        v = g, d = g - b, n = b - r, base = 120;
    } else if (g > b) {
        v = g, d = g - r, n = b - r, base = 120;
    } else {
        v = b, d = b - r, n = r - g, base = 240;
    }
    // 256, not 255: a fully saturated colour reaches the limit.
    const int s = limitByte((d * 256 + (v >> 1)) / v);
    int h = n * 60 / d + base;
    if (h < 0)
        h += 360;
    else if (h >= 360)
        h -= 360;
    return {h, s, v};
}

Rgb HsvToRgb(int h, int s, int v) {
    if (s == 0)
        return {v, v, v};
    const int c = (s * v + (v >> 1)) >> 8;
    const int f = h % 60;
    const int x = (f * c + 30) / 60;
    const int m = v - c;
    Rgb out;
    switch (h / 60) {
    case 0: out = {v, m + x, m}; break;
    case 1: out = {v - x, v, m}; break;
    case 2: out = {m, v, m + x}; break;
    case 3: out = {m, v - x, v}; break;
    case 4: out = {m + x, m, v}; break;
    default: out = {v, m, v - x}; break;
    }
    return {limitByte(out.r), limitByte(out.g), limitByte(out.b)};
}
