#pragma once
// The metadata of a TIFF file: the colour profile, XMP and IPTC tags through libtiff, and the
// camera's tags (those of the first directory that describe the picture rather than its
// layout, and the EXIF and GPS directories) through exiv2, as one EXIF block.

#include <cstdint>
#include <string>
#include <tiffio.h>
#include <vector>

#include "core/image_metadata.h"

class ByteSource;

// Reads what the open directory holds; the file is read again by exiv2 for the camera's tags.
void readTiffMetadata(TIFF* tif, ByteSource& file, const std::string& path, ImageMetadata& into);
// Sets the profile, XMP, IPTC and resolution tags on the directory being written.
void setTiffMetadataTags(TIFF* tif, const ImageMetadata& metadata);
// Adds the EXIF block's tags to a finished file in memory; false when exiv2 could not.
bool addTiffExif(std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& exif);
