#pragma once
// The display's colour profile, as the X server publishes it (the _ICC_PROFILE property of the
// root window), and pictures recoloured from sRGB to it for the window. The image keeps its sRGB
// pixels; only what is drawn goes through the display's profile. The profile is read and its
// transform made once, at the first picture drawn.

#include <QImage>

#include <cstdint>
#include <span>

// Uses this profile in place of the X server's (an empty span: no profile), for a display the
// server does not describe, and for tests.
void setDisplayProfile(std::span<const std::uint8_t> profile);

// True when the display has a usable profile, so pictures are drawn through it.
bool displayHasProfile();
// A copy of the picture in the display's colours; the picture itself without a profile.
QImage toDisplayColors(const QImage& picture);
