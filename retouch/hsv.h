#pragma once
// Integer HSV conversions: hue 0...359, saturation and value 0...255.

#include "retouch/ycbcr.h"

struct Hsv {
    int h, s, v;
    bool operator==(const Hsv&) const = default;
};

Hsv RgbToHsv(int r, int g, int b);
Rgb HsvToRgb(int h, int s, int v);
