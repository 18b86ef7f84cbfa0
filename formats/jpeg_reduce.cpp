/*
 * Turns decoded 24-bit JPEG rows into an 8-bit image, along one of two paths picked by the
 * UseSysPalette setting. With the Windows colours each row is mapped as it arrives; otherwise the
 * rows only feed the mapper's histogram, and finishJpegReduction picks the palette and maps them
 * in a second pass. beginJpegReduction must succeed first, as the later steps use the mapper and
 * settings without checking them.
 */
#include "formats/jpeg_reduce.h"

#include <algorithm>
#include <cstring>

#include "core/color_mapper.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {
constexpr int kMapStep = 16;

bool onWindowsColors(const Engine& engine) { return engine.settings->UseSysPalette() != 0; }
bool dithering(const Engine& engine) { return engine.settings->UseDithering() != 0; }
// At most 256, because a pixel is one byte: a setting of 300 gives 256, and 0 gives 2.
int wantedColors(const Engine& engine) { return std::clamp(int(engine.settings->NColorsCreatePal()), 2, 256); }

void mapRow(ColorMapper& mapper, bool dither, const std::uint8_t* bgr, std::uint8_t* out, int width) {
    if (dither)
        mapper.DitherRowRGB(bgr, out, width);
    else
        mapper.MapRowRGB(bgr, out, width);
}
}  // namespace

bool beginJpegReduction(Engine& engine, DIBImage& image, DIBImage& decodeImage, int width, int height) {
    ColorMapper* mapper = engine.colorMapper;
    if (!mapper || !engine.settings)
        return false;
    if (!decodeImage.Create(width, height, true, nullptr, 0, 0))
        return false;
    if (onWindowsColors(engine)) {
        const int count = mapper->LoadWindowsColors();
        if (!image.Create(width, height, false, ColorMapper::kWindowsColors, count, 0))
            return false;
        if (dithering(engine))
            mapper->ResetDither();
        return true;
    }
    // No colours are passed yet: the table gets its entries in finishJpegReduction, once every row
    // has been counted.
    if (!image.Create(width, height, false, nullptr, wantedColors(engine), 0))
        return false;
    mapper->ClearColorCache();
    return true;
}

bool jpegReductionUsesHistogram(Engine& engine) { return engine.settings && !onWindowsColors(engine); }

void reduceJpegRow(Engine& engine, DIBImage& image, DIBImage& decodeImage, int y) {
    ColorMapper& mapper = *engine.colorMapper;
    const std::uint8_t* decoded = decodeImage.RowPtr(y);
    // The setting is asked again for each row, so it must not change between begin and finish.
    if (onWindowsColors(engine))
        mapRow(mapper, dithering(engine), decoded, image.RowPtr(y), image.Width());
    else
        mapper.AddRowRGB(decoded, decodeImage.Width());
}

bool finishJpegReduction(Engine& engine, DIBImage& image, DIBImage& decodeImage) {
    ColorMapper& mapper = *engine.colorMapper;
    const bool dither = dithering(engine);
    const int width = image.Width(), height = image.Height();
    // Dithering is reset here rather than in begin, since on this path mapping starts only now.
    if (dither)
        mapper.ResetDither();
    mapper.SelectColors(wantedColors(engine));
    const int count = mapper.ColormapCount();
    std::memcpy(image.ColorsPtr(), mapper.ColormapEntries(), std::size_t(count) * sizeof(RGBQuad));
    // The header takes the count the mapper really chose, which need not equal the number asked
    // for.
    image.HeaderPtr()->biClrUsed = image.HeaderPtr()->biClrImportant = std::uint32_t(count);
    for (int y = 0; y < height; ++y) {
        // Reports every 16th row, in the second half of the range: with height 100, row 0 reports
        // 100 of 200 and row 96 reports 196.
        if (y % kMapStep == 0 && !reportProgress(height + y, 2 * height))
            return false;  // the abort routine has freed the decode image
        mapRow(mapper, dither, decodeImage.RowPtr(y), image.RowPtr(y), width);
    }
    return true;
}
