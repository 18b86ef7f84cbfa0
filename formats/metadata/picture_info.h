#pragma once
// What a picture holds, as the Image information dialog and `--info --all` show it: the
// file, its format and variant, its size, its colours, its colour profile, the camera's
// essentials, then every tag of its metadata.

#include <string>
#include <vector>

#include "formats/engine.h"

class DIBImage;
struct ImageMetadata;

struct InfoLine {
    std::string key;
    std::string value;
};

struct PictureInfo {
    std::vector<InfoLine> summary;  // file, format, size, colours, profile, camera essentials
    std::vector<InfoLine> tags;     // every tag, by its library name
};

// The picture as read (image and its metadata) from the file at path.
PictureInfo describePicture(Engine& engine, const std::string& path, const DIBImage& image);
// The camera's essentials and every tag of the metadata.
void describeMetadata(const ImageMetadata& metadata, PictureInfo& info);
// The colour profile's own description, or "" when it has none that can be read.
std::string colorProfileDescription(const ImageMetadata& metadata);
// "key: value" lines, summary first.
std::string infoText(const PictureInfo& info);
