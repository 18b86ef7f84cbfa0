#pragma once
// The colour commands of the Retouch menu that work on the whole image. The dialog commands
// preview from an AdjustSession; GrayScale and Negative change the image at once with an undo.

#include "core/dibimage.h"
#include "retouch/adjust_session.h"
#include "retouch/channel_tables.h"
#include "retouch/ycbcr.h"

enum class AdjustMode { Gamma, ColorBalance, Hsv, YCbCr, Contrast, SineH, Log, Exp };

struct SliderRange {
    int minimum, maximum;
    bool contains(int v) const { return v >= minimum && v <= maximum; }
};

// What the dialog of each mode shows and accepts.
struct AdjustModeInfo {
    AdjustMode mode;
    int command;
    const char* caption;
    const char* labels[3];
    int sliders;               // 3 for the three-slider dialog, 1 for the curves
    SliderRange ranges[3];
    int pageStep;
    int template_;
    int helpTopic;
};
const AdjustModeInfo& adjustModeInfo(AdjustMode mode);

// Three-slider previews, with the slider values a, b, c. Each answers false when the preview
// was stopped (the image is then the saved one).
bool ApplyColorBalance(AdjustSession& session, int a, int b, int c);
bool ApplyHsvAdjust(AdjustSession& session, int a, int b, int c);
bool ApplyYCbCrAdjust(AdjustSession& session, const YCbCrTables& ycbcr, int a, int b, int c);
// Gamma slider values -99...300; locked copies the red table to green and blue.
bool ApplyGamma(AdjustSession& session, ChannelTables& tables, int a, int b, int c, bool locked);
// One-slider previews: the mode's table into red, copied to green and blue, then applied.
bool ApplyCurveAdjust(AdjustSession& session, ChannelTables& tables, AdjustMode mode, int value);
// Maps the saved pixels or colours through the tables into the image.
bool ApplyChannelTables(AdjustSession& session, const ChannelTables& tables);

// Luminance grey and luminance negative, in place with an undo (none when the copy for it cannot
// be had). False with "Not enough memory !" when the image cannot be locked.
bool GrayScale(DIBImage& image, const YCbCrTables& ycbcr);
bool Negative(DIBImage& image, const YCbCrTables& ycbcr);

// The hue after an offset, brought back into 0...359 by 359 (not 360).
inline int wrapHue(int h) { return h < 0 ? h + 359 : h > 359 ? h - 359 : h; }
