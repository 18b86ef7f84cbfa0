#pragma once
// The JPEG file an image was last read from, with a fingerprint of the picture as read, so a
// writer that can keep a JPEG's own coded data (JPEG XL's recompression) knows whether the
// picture is still that file's: neither edited nor reduced since.

#include <cstdint>
#include <string>

class DIBImage;

struct JpegOrigin {
    const DIBImage* image = nullptr;  // nullptr: no image holds a JPEG as read
    std::string path;
    std::uint64_t fingerprint = 0;
};

// The fingerprint of the picture: its size, its colours and every byte of its rows.
std::uint64_t pictureFingerprint(const DIBImage& image);
// Records that the image holds the JPEG file as read, or, for another format, that it no longer does.
void noteJpegOrigin(JpegOrigin& origin, const DIBImage& image, int format, const std::string& path);
// True when the image still holds the picture read from the JPEG file recorded.
bool holdsJpegAsRead(const JpegOrigin& origin, const DIBImage& image);
