#pragma once
// The working state of the Jpeg I/O Options dialog: copies of both decompression setups
// (Normal and Preview), the one shown, and the compression options.

#include <string>

class Settings;

struct JpegDecompressionOptions {
    int loadGrey = 0, fastUpsampling = 0, dctMethod = 0, denominator = 1;
};

struct JpegOptionsState {
    JpegDecompressionOptions setups[2];
    int shown = 0;  // kJpegNormal or kJpegPreview
    int quality = 75, entropyOptimization = 1, saveGrey = 0, confirmGrey = 1;
    int exifRotate = 1;  // both setups turn a picture by its EXIF orientation
    int keepMetadata = 1;  // what saves keep of a picture's metadata: 0 none, 1 all, 2 all but the location

    // "Jpeg I/O Options (Normal mode)" or "... (Preview mode)".
    std::string title() const;
    // The text of 106: switching goes to the other setup.
    const char* switchText() const;
};

JpegOptionsState jpegOptionsFrom(const Settings& settings);
// OK: everything back, and the setup shown becomes the active one.
void storeJpegOptions(Settings& settings, const JpegOptionsState& state);
