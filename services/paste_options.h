#pragma once
// How a paste reconciles colours when the two images' colours differ.

enum CombineMode : int { kAdoptPasted = 500, kKeepDestination = 501, kMerge = 502 };

struct PasteOptions {
    int combineMode = kMerge;
    bool dither = true;
    int colors = 256;  // palette size when the colours are merged
};
