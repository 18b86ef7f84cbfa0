/*
 * Holds the built-in convolution filters as constant data and turns them, on first use, into the
 * full default table. Slots beyond the built-in ones are filled with identity filters.
 */
#include "services/filter_library.h"

namespace {
// In seven of the nine entries the weights add up to the divisor, so sum / divisor leaves a flat
// area unchanged: Smooth has eight ones and a centre of 5, giving 13. Find edges and Contour add
// up to 0, so a flat area yields just the bias, 0 or 255. Names must fit kFilterNameLength; "Edge
// enhance +" uses all 14 characters.
struct BuiltIn {
    const char* name;
    std::array<std::int16_t, 25> kernel;  // row order, top row first
    std::int16_t divisor;
    std::int16_t bias;
};

// clang-format off
const BuiltIn kBuiltIns[kBuiltInFilterCount] = {
    {"Smooth", {0, 0, 0, 0, 0,
                0, 1, 1, 1, 0,
                0, 1, 5, 1, 0,
                0, 1, 1, 1, 0,
                0, 0, 0, 0, 0}, 13, 0},
    {"Smooth +", {1, 1, 1, 1, 1,
                  1, 5, 5, 5, 1,
                  1, 5, 44, 5, 1,
                  1, 5, 5, 5, 1,
                  1, 1, 1, 1, 1}, 100, 0},
    {"Blur", {1, 1, 1, 1, 1,
              1, 0, 0, 0, 1,
              1, 0, 0, 0, 1,
              1, 0, 0, 0, 1,
              1, 1, 1, 1, 1}, 16, 0},
    {"Sharpen", {0, 0, 0, 0, 0,
                 0, -2, -2, -2, 0,
                 0, -2, 32, -2, 0,
                 0, -2, -2, -2, 0,
                 0, 0, 0, 0, 0}, 16, 0},
    {"Detail", {0, 0, 0, 0, 0,
                0, 0, -1, 0, 0,
                0, -1, 10, -1, 0,
                0, 0, -1, 0, 0,
                0, 0, 0, 0, 0}, 6, 0},
    {"Edge enhance", {0, 0, 0, 0, 0,
                      0, -1, -1, -1, 0,
                      0, -1, 10, -1, 0,
                      0, -1, -1, -1, 0,
                      0, 0, 0, 0, 0}, 2, 0},
    {"Edge enhance +", {0, 0, 0, 0, 0,
                        0, -1, -1, -1, 0,
                        0, -1, 9, -1, 0,
                        0, -1, -1, -1, 0,
                        0, 0, 0, 0, 0}, 1, 0},
    {"Find edges", {0, 0, 0, 0, 0,
                    0, -1, -1, -1, 0,
                    0, -1, 8, -1, 0,
                    0, -1, -1, -1, 0,
                    0, 0, 0, 0, 0}, 1, 0},
    {"Contour", {0, 0, 0, 0, 0,
                 0, -1, -1, -1, 0,
                 0, -1, 8, -1, 0,
                 0, -1, -1, -1, 0,
                 0, 0, 0, 0, 0}, 1, 255},
};
// clang-format on

FilterTable makeDefaults() {
    FilterTable table;
    // Every slot starts as an identity, so the loop below only overwrites the first nine. It
    // leaves the colour and channel flags at their default of 1.
    for (int i = 0; i < kFilterCount; ++i) table[i] = FilterSpec::identity("Identity");
    for (int i = 0; i < kBuiltInFilterCount; ++i) {
        table[i].name = kBuiltIns[i].name;
        table[i].kernel = kBuiltIns[i].kernel;
        table[i].divisor = kBuiltIns[i].divisor;
        table[i].bias = kBuiltIns[i].bias;
    }
    return table;
}
}  // namespace

const FilterTable& defaultFilterTable() {
    // Built once, on the first call; the reference stays valid until the program ends.
    static const FilterTable table = makeDefaults();
    return table;
}
