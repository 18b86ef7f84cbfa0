#pragma once
// The metadata boxes of a JPEG XL file in its container: "Exif" (a TIFF structure after a
// 4-byte offset) and "xml " (the XMP packet), Brotli-compressed ("brob") or not, through libjxl.

#include <cstddef>
#include <cstdint>

#include "core/image_metadata.h"

struct JxlEncoderStruct;

// Adds the file's Exif and XMP boxes to what the reader already holds (its colour profile).
void readJxlMetadata(const std::uint8_t* file, std::size_t size, ImageMetadata& into);
// Adds the metadata's boxes to an encoder not yet given its frame; false when libjxl refused one.
bool addJxlMetadata(JxlEncoderStruct* encoder, const ImageMetadata& metadata);
