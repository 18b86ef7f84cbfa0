#pragma once
// The EXIF orientation tag of a JPEG file: how the camera was held, so the picture can be
// turned the right way up after it is decoded.

#include <cstdint>
#include <span>

class ByteSource;
class DIBImage;

// 1 (as stored) to 8, as the tag numbers them: 2 mirrored, 3 upside down, 4 mirrored upside
// down, 5 mirrored on the main diagonal, 6 needs a clockwise quarter turn, 7 mirrored on the
// other diagonal, 8 needs a counter-clockwise quarter turn. A file without the tag, or with a
// damaged EXIF block, answers 1.
int exifOrientationOf(ByteSource& jpeg);
// The same from the body of an APP1 segment (what follows its length).
int exifOrientationOfApp1(std::span<const std::uint8_t> app1);

// Turns the decoded image so that it shows the way the orientation says. False when there
// was no memory for a quarter turn (the image is then as decoded).
bool applyExifOrientation(DIBImage& image, int orientation);
