/*
 * Recolours an image by handing a function of one colour to a shared loop. The adjustments compute
 * from the session's saved state through previewPixels or passRows, so moving a slider again does
 * not pile up on the previous result. Grey and negative go through changeInPlace, which overwrites
 * the image itself. In both cases the function takes blue, green, red, the order in memory, and
 * returns an Rgb built red first.
 */
#include "retouch/color_adjust.h"

#include <algorithm>

#include "core/image_lock.h"
#include "retouch/hsv.h"
#include "services/messages.h"
#include "services/progress.h"

namespace {
int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Runs f over every pixel or colour of the image in place, keeping an undo first.
template <class F>
bool changeInPlace(DIBImage& image, F f) {
    // The lock is held until the function returns, so the pixel and colour pointers taken below
    // are used only while it lasts.
    ImageLock lock(image);
    if (!lock) {
        reportNoMemory();
        return false;
    }
    if (image.IsTrueColor()) {
        beginWaitCursor();
        // Without memory for the copy the command runs anyway and the previous undo stays.
        if (Block copy = image.Duplicate())
            image.SetUndoImage(std::move(copy));
        int w, h;
        image.GetSize(w, h);
        for (int y = 0; y < h; ++y) {
            // Each row starts from its own offset because RowBytes can exceed 3 * w when rows are
            // padded.
            std::uint8_t* p = image.BitsPtr() + std::uint64_t(y) * image.RowBytes();
            for (int x = 0; x < w; ++x, p += 3) {
                const Rgb c = f(p[0], p[1], p[2]);
                p[0] = std::uint8_t(c.b), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.r);
            }
        }
        endWaitCursor();
    } else {
        std::uint8_t area[kColorAreaBytes] = {};
        image.GetColors(reinterpret_cast<RGBQuad*>(area));
        // The old colours must be saved before the loop below overwrites them.
        image.SaveColorsForUndo(area);
        RGBQuad* colors = image.ColorsPtr();
        for (int i = 0; i < image.NumColors(); ++i) {
            const Rgb c = f(colors[i].blue, colors[i].green, colors[i].red);
            colors[i].blue = std::uint8_t(c.b), colors[i].green = std::uint8_t(c.g), colors[i].red = std::uint8_t(c.r);
        }
        // The palette was made from the old colours, so it is rebuilt once the table holds the new
        // ones.
        image.RebuildPalette();
    }
    return true;
}
}  // namespace

bool ApplyColorBalance(AdjustSession& session, int a, int b, int c) {
    return previewPixels(session, [=](int blue, int green, int red) {
        return Rgb{clampByte(red + a), clampByte(green + b), clampByte(blue + c)};
    });
}

bool ApplyHsvAdjust(AdjustSession& session, int a, int b, int c) {
    return previewPixels(session, [=](int blue, int green, int red) {
        const Hsv hsv = RgbToHsv(red, green, blue);
        // One wrap is enough while hue and offset stay within 359 of zero: 350 + 20 = 370 becomes
        // 11, and the extreme 359 + 359 = 718 becomes 359.
        return HsvToRgb(wrapHue(hsv.h + a), clampByte(hsv.s + b), clampByte(hsv.v + c));
    });
}

bool ApplyYCbCrAdjust(AdjustSession& session, const YCbCrTables& ycbcr, int a, int b, int c) {
    return previewPixels(session, [&ycbcr, a, b, c](int blue, int green, int red) {
        const YCbCr v = ycbcr.RgbToYCbCr(red, green, blue);
        return ycbcr.YCbCrToRgb(clampByte(v.y + a), clampByte(v.cb + b), clampByte(v.cr + c));
    });
}

bool ApplyGamma(AdjustSession& session, ChannelTables& tables, int a, int b, int c, bool locked) {
    BuildGammaTable(tables.red, gammaOfSlider(a));
    // A true-colour image with locked sliders needs one table computed and two copied; otherwise
    // all three are built. The tables belong to the caller and keep the new curves afterwards. A
    // slider at 100 means gamma 2, which maps level 64 to 128.
    if (locked && session.trueColor()) {
        tables.green = tables.blue = tables.red;
    } else {
        BuildGammaTable(tables.green, gammaOfSlider(b));
        BuildGammaTable(tables.blue, gammaOfSlider(c));
    }
    return ApplyChannelTables(session, tables);
}

bool ApplyCurveAdjust(AdjustSession& session, ChannelTables& tables, void (*build)(ChannelTable&, int), int value) {
    build(tables.red, value);
    tables.green = tables.blue = tables.red;
    return ApplyChannelTables(session, tables);
}

bool ApplyChannelTables(AdjustSession& session, const ChannelTables& tables) {
    // The caller's tables have already been rebuilt when a closed session is turned away here.
    if (!session.isOpen())
        return false;
    const PixelTables lut(tables);
    // True-colour pixels are mapped a whole row at a time; a colour table goes through the general
    // per-colour path with the same lookup.
    if (session.trueColor())
        return passRows(session, [&](int y) { lut.mapRow(session.sourceRow(y), session.destinationRow(y), session.width()); });
    return previewPixels(session, [&lut](int blue, int green, int red) { return Rgb{lut.r[red], lut.g[green], lut.b[blue]}; });
}

bool GrayScale(DIBImage& image, const YCbCrTables& ycbcr) {
    return changeInPlace(image, [&ycbcr](int blue, int green, int red) {
        const int y = ycbcr.Luminance(red, green, blue);
        return Rgb{y, y, y};
    });
}

bool Negative(DIBImage& image, const YCbCrTables& ycbcr) {
    // Only the luminance is inverted; hue and saturation stay.
    return changeInPlace(image, [&ycbcr](int blue, int green, int red) {
        const YCbCr v = ycbcr.RgbToYCbCr(red, green, blue);
        // A pixel of luminance 200 comes out at 55, with both chroma values passed through
        // unchanged.
        return ycbcr.YCbCrToRgb(255 - v.y, v.cb, v.cr);
    });
}
