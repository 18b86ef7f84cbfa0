/*
 * Finishes decoded pictures: rows with alpha are laid on a background colour and reordered from
 * red, green, blue to blue, green, red, and the whole picture may then be reduced to a palette.
 * The background has 8 bits per channel in both row functions; blend16 widens it for 16-bit
 * samples.
 */
#include "formats/decoded_pixels.h"

#include <algorithm>

#include "core/color_mapper.h"
#include "services/settings.h"

std::uint32_t blendBackground(const Engine& engine, const DIBImage& image) {
    return engine.settings ? engine.settings->backgroundColor() : image.FillColor();
}

void blendRowRgba8(const std::uint8_t* rgba, std::uint8_t* bgr, int width, std::uint32_t background) {
    const std::uint32_t bgB = background & 0xFF, bgG = (background >> 8) & 0xFF, bgR = (background >> 16) & 0xFF;
    for (int x = 0; x < width; ++x, rgba += 4, bgr += 3) {
        const std::uint32_t a = rgba[3];
        // Opaque pixels skip the arithmetic, though blend8 would return the same sample. With
        // alpha 128, a sample of 200 on background 255 gives (25600 + 32385 + 127) / 255 = 227.
        if (a == 255) {
            bgr[0] = rgba[2];
            bgr[1] = rgba[1];
            bgr[2] = rgba[0];
        } else {
            bgr[0] = blend8(rgba[2], a, bgB);
            bgr[1] = blend8(rgba[1], a, bgG);
            bgr[2] = blend8(rgba[0], a, bgR);
        }
    }
}

void blendRowRgba16(const std::uint16_t* rgba, std::uint8_t* bgr, int width, std::uint32_t background) {
    const std::uint32_t bgB = background & 0xFF, bgG = (background >> 8) & 0xFF, bgR = (background >> 16) & 0xFF;
    for (int x = 0; x < width; ++x, rgba += 4, bgr += 3) {
        const std::uint32_t a = rgba[3];
        if (a == 65535) {
            bgr[0] = reduceSample16(rgba[2]);
            bgr[1] = reduceSample16(rgba[1]);
            bgr[2] = reduceSample16(rgba[0]);
        } else {
            bgr[0] = blend16(rgba[2], a, bgB);
            bgr[1] = blend16(rgba[1], a, bgG);
            bgr[2] = blend16(rgba[0], a, bgR);
        }
    }
}

// Returns true when there is nothing to do as well as after a successful reduction.
bool applyReadingReduction(Engine& engine, DIBImage& image) {
    const Settings* s = engine.settings;
    if (!s || !engine.colorMapper || !s->NeedQuantizeRead())
        return true;
    const bool windowsColors = s->UseSysPalette() != 0;
    if (!image.IsTrueColor() && !windowsColors)
        return true;  // a palette picture keeps its own colours
    // The option is held to what a palette can have: 1 becomes 2 and 300 becomes 256.
    const int colors = windowsColors ? 16 : std::clamp<int>(s->NColorsCreatePal(), 2, 256);
    return image.ReduceColors(*engine.colorMapper, colors, s->UseDithering() != 0, windowsColors);
}
