#pragma once
// The metadata chunks of a PNG file through libspng: eXIf, the colour profile (iCCP), XMP
// (the iTXt of keyword "XML:com.adobe.xmp"), comments and the other texts.

#include "core/image_metadata.h"

struct spng_ctx;

// Read once the image has been decoded, so that the chunks after the pixels count too.
ImageMetadata pngMetadataOf(spng_ctx* decoder);
// Set on the encoder before the image is encoded; false when libspng refused a chunk.
bool setPngMetadata(spng_ctx* encoder, const ImageMetadata& metadata);
