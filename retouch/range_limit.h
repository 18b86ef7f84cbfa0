#pragma once
// The clamping table: indexed from -256 to 511, it holds 256 zeros, then 0...255, then 256
// bytes of 255, so that one lookup limits a sum to a byte.

#include <array>
#include <cstdint>

struct RangeLimitTable {
    std::array<std::uint8_t, 768> bytes;

    constexpr RangeLimitTable() : bytes{} {
        for (int i = 0; i < 768; ++i)
            bytes[std::size_t(i)] = std::uint8_t(i < 256 ? 0 : i < 512 ? i - 256 : 255);
    }
    // Valid for -256 <= v <= 511.
    constexpr std::uint8_t operator[](int v) const { return bytes[std::size_t(v + 256)]; }
    // The address of entry 0, for code that indexes it directly.
    const std::uint8_t* zero() const { return bytes.data() + 256; }
};

// Built at compile time: it never needs memory at start-up.
inline constexpr RangeLimitTable kRangeLimit{};
