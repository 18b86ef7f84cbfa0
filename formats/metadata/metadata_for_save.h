#pragma once
// What a save writes of the metadata a picture came with: all of it, none, or all but where
// it was taken (the KeepMetadata option), with what no longer holds made true again: the
// orientation is 1 once the picture was turned on reading, the pixel dimensions are the
// image's, the EXIF thumbnail (the old picture) is left out, and the colour profile goes only
// when it still describes the pixels (an RGB profile that no conversion has left behind).

#include "core/image_metadata.h"

enum KeepMetadataMode : int { kStripMetadata = 0, kKeepMetadata = 1, kKeepAllButLocation = 2 };

ImageMetadata metadataForSave(const ImageMetadata& source, int width, int height, int keepMode);

class Settings;
// The mode the settings ask for (keep, when there are none).
int keepMetadataMode(const Settings* settings);
