#pragma once
// The colour commands of the Retouch menu that work on the whole image. The adjustments
// (retouch/adjustments.h) preview from an AdjustSession; GrayScale and Negative change the image
// at once with an undo.

#include "core/dibimage.h"
#include "retouch/adjust_session.h"
#include "retouch/channel_tables.h"
#include "retouch/ycbcr.h"

// Three-slider previews, with the slider values a, b, c. Each answers false when the preview
// was stopped (the image is then the saved one).
bool ApplyColorBalance(AdjustSession& session, int a, int b, int c);
bool ApplyHsvAdjust(AdjustSession& session, int a, int b, int c);
bool ApplyYCbCrAdjust(AdjustSession& session, const YCbCrTables& ycbcr, int a, int b, int c);
// Gamma slider values -99...300; locked copies the red table to green and blue.
bool ApplyGamma(AdjustSession& session, ChannelTables& tables, int a, int b, int c, bool locked);
// One-slider previews: the table that build makes of the value into red, copied to green and
// blue, then applied.
bool ApplyCurveAdjust(AdjustSession& session, ChannelTables& tables, void (*build)(ChannelTable&, int), int value);
// Maps the saved pixels or colours through the tables into the image.
bool ApplyChannelTables(AdjustSession& session, const ChannelTables& tables);

// Luminance grey and luminance negative, in place with an undo (none when the copy for it cannot
// be had). False with "Not enough memory !" when the image cannot be locked.
bool GrayScale(DIBImage& image, const YCbCrTables& ycbcr);
bool Negative(DIBImage& image, const YCbCrTables& ycbcr);

// The hue after an offset, brought back into 0...359 by 359 (not 360).
inline int wrapHue(int h) { return h < 0 ? h + 359 : h > 359 ? h - 359 : h; }
