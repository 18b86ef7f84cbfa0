#pragma once
// The metadata chunks of a WebP file ("EXIF", "XMP ", "ICCP"), through libwebp's demuxer
// and muxer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/image_metadata.h"

ImageMetadata webpMetadataOf(const std::uint8_t* file, std::size_t size);
// The encoded picture with the metadata's chunks added, in the extended layout; empty when
// the muxer failed.
std::vector<std::uint8_t> webpWithMetadata(const std::uint8_t* picture, std::size_t size, const ImageMetadata& metadata);
// Whether the metadata has anything a WebP file has a place for.
bool webpHasPlaceFor(const ImageMetadata& metadata);
