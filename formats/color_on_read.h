#pragma once
// A picture read from a file is brought into sRGB by the colour profile its reader found, when
// the option ColorManage says so, with the rendering intent of ColorIntent. A profile that
// cannot be used leaves the pixels as stored, and the user is told once.

#include <cstdint>
#include <span>
#include <string>

#include "core/color_profile.h"

class DIBImage;
class Settings;
struct Engine;

// After a reader: converts the image by image.Origin().colorProfile unless the reader has
// converted it already or the profile is sRGB's; once the pixels are out of the profile, the
// metadata says the profile no longer describes them, so a save leaves it out.
void convertToSrgbOnRead(Engine& engine, DIBImage& image, const std::string& fileName);

// For a reader that converts its own rows (the inks of a CMYK JPEG): the transform, or an empty
// one when colour management is off or, after the warning, when the profile cannot be used.
ColorTransform readerColorTransform(const Engine& engine, std::span<const std::uint8_t> profile, ColorInput input,
                                    const std::string& fileName);

// For a reader whose pixels are coded for a high dynamic range (a PQ or HLG transfer), which is
// not mapped to the screen: the user is told once, when colour management is on.
void warnShownAsStored(const Engine& engine, const std::string& fileName);
