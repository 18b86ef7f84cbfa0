#pragma once
// The check every picture's metadata passes once it is read: a block the library cannot make
// sense of, or one larger than the limits, is left out, with one message naming what was left
// out; the picture itself always opens.

#include <string>

struct ImageMetadata;

// Drops what is damaged or too large; false when anything was dropped (the user has been told).
bool admitMetadata(ImageMetadata& metadata, const std::string& fileName);
// The same check without the message, for a caller that reports in its own way.
bool metadataIsSound(ImageMetadata& metadata, std::string& dropped);
