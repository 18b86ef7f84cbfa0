#pragma once
// A named 5 x 5 convolution kernel with its divisor, bias and channel flags.

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kFilterCount = 20;
inline constexpr int kFilterNameLength = 14;

struct FilterSpec {
    std::string name;                      // at most 14 characters
    std::int16_t color = 1;                // "Color" flag: kept as read, no operation consults it
    std::int16_t red = 1, green = 1, blue = 1;  // channel flags, kept as read
    std::int16_t divisor = 1;
    std::int16_t bias = 0;
    std::array<std::int16_t, 25> kernel{};  // row order

    // The unnamed identity entry: kernel all 0 but the centre 1.
    static FilterSpec identity(const std::string& name = "") {
        FilterSpec f;
        f.name = name;
        f.kernel[12] = 1;
        return f;
    }
    bool operator==(const FilterSpec&) const = default;
};
