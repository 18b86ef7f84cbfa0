#pragma once
// Lossless turns of JPEG files: a picture read from a JPEG file and since only turned, mirrored
// or cropped at block edges is saved by transforming the file's coded data (TurboJPEG), so no
// quality is lost whatever the quality option says.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/image_metadata.h"
#include "core/image_origin.h"

class ByteSource;
class DIBImage;

// The file's bytes, to keep with the picture; nullptr when it cannot be read again.
std::shared_ptr<const std::vector<std::uint8_t>> keepJpegSource(ByteSource& in, const std::string& fileName);

// The transformed file, without the source's segments, or false when the transform cannot be
// perfect (blocks cut at an edge that would move, a crop not on block edges) or the data will
// not transform.
bool transformJpegLosslessly(const JpegSource& source, std::vector<std::uint8_t>& out);
// Puts the save's metadata segments into a transformed file, after its JFIF segment.
void insertSegments(std::vector<std::uint8_t>& jpeg, const std::vector<ImageMetadata::Segment>& segments);
