#pragma once
// The metadata segments of a JPEG file: read from the markers before the first scan, and
// made again for a save.

#include <cstdint>
#include <string>
#include <vector>

#include "core/image_metadata.h"

class ByteSource;

// Reads the application segments and comments up to the first scan; a file that holds more
// than the limits gives what fits, marked cut short.
ImageMetadata jpegMetadataOf(ByteSource& jpeg);

// The JFIF segment's resolution, which the encoder writes itself.
struct JfifDensity {
    bool present = false;
    int minorVersion = 1;
    int unit = 0;
    int x = 1, y = 1;
};
JfifDensity jfifDensityOf(const ImageMetadata& metadata);

// The segments to write after the encoder's own header, in the order cameras write them:
// EXIF, XMP, the colour profile in as many pieces as it needs, IPTC, the others, comments.
// A block larger than a segment holds (from a PNG or WebP file) has no place: leftOut names it.
std::vector<ImageMetadata::Segment> jpegSegmentsFor(const ImageMetadata& metadata, std::string* leftOut = nullptr);
inline constexpr int kJpegComment = 0xFE;
