#pragma once
// What the PNG and WebP readers share: alpha laid on the background colour with integer
// rounding, 16-bit samples rounded to 8 bits, and the quantizing options applied to the
// picture once it is decoded.
//
//   8-bit alpha:   out = (a * c + (255 - a) * bg + 127) / 255
//   16-bit alpha:  out16 = (a * c + (65535 - a) * bg * 257 + 32767) / 65535, then reduced
//   reduction:     v8 = (v16 * 255 + 32767) / 65535

#include <cstdint>

#include "core/dibimage.h"
#include "formats/engine.h"

constexpr std::uint8_t reduceSample16(std::uint32_t v) { return std::uint8_t((v * 255 + 32767) / 65535); }

constexpr std::uint8_t blend8(std::uint32_t c, std::uint32_t a, std::uint32_t bg) {
    return std::uint8_t((a * c + (255 - a) * bg + 127) / 255);
}

constexpr std::uint8_t blend16(std::uint32_t c, std::uint32_t a, std::uint32_t bg8) {
    const std::uint64_t mixed = std::uint64_t(a) * c + std::uint64_t(65535 - a) * (bg8 * 257) + 32767;
    return reduceSample16(std::uint32_t(mixed / 65535));
}

// The colour transparent pixels are laid on (blue in the low byte): the background colour
// option, or the image's fill colour where the engine has no settings.
std::uint32_t blendBackground(const Engine& engine, const DIBImage& image);

// Red, green, blue, alpha samples of width pixels to the image's blue, green, red.
void blendRowRgba8(const std::uint8_t* rgba, std::uint8_t* bgr, int width, std::uint32_t background);
// The same from 16-bit samples (host order).
void blendRowRgba16(const std::uint16_t* rgba, std::uint8_t* bgr, int width, std::uint32_t background);

// Applies the quantizing options of reading to a picture decoded in full: a true-colour
// picture is reduced to a chosen palette or to the Windows colours, a palette one mapped
// to the Windows colours. False when memory ran short.
bool applyReadingReduction(Engine& engine, DIBImage& image);
