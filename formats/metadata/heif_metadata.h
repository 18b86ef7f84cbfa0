#pragma once
// The metadata items of a HEIF file (HEIC or AVIF): the "Exif" item and the XMP packet (a
// "mime" item of type application/rdf+xml), through libheif.

#include "core/image_metadata.h"

struct heif_context;
struct heif_image_handle;

// Adds the image's Exif and XMP items to what the reader already holds (its colour profile).
void readHeifMetadata(const heif_image_handle* handle, ImageMetadata& into);
// Attaches the metadata's Exif and XMP to the encoded image; false when libheif refused one.
bool addHeifMetadata(heif_context* context, const heif_image_handle* image, const ImageMetadata& metadata);
