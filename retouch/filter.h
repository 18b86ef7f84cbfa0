#pragma once
// 5 x 5 convolution filters over true-colour images: a weighted sum of each pixel's
// neighbourhood in the saved copy, divided, offset and limited, channel by channel, into the image.

#include <cstdint>

#include "core/dibimage.h"
#include "retouch/adjust_session.h"
#include "services/filter_spec.h"

// The filter command leaves palette images and images of 4 pixels or fewer a side alone.
bool filterApplies(const DIBImage& image);

// From the session's saved copy into the image (true colour only). Pixels within two of the
// border are never written, nor are the channels whose flag is clear.
void ApplyFilter(const FilterSpec& filter, AdjustSession& session);

// The same on plain rows: stored (bottom-up) rows of width x 3 bytes, stride bytes apart.
// Matrix row 0 multiplies the stored row two below the pixel.
void filterPixels(const FilterSpec& filter, const std::uint8_t* source, std::uint8_t* destination, int width,
                  int height, std::uint64_t stride);
