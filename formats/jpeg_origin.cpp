/*
 * Ties an image to the JPEG file it was read from by hashing the picture then and again when
 * asked. noteJpegOrigin stores or clears the record and holdsJpegAsRead compares against it, so
 * the record must be made before any edit.
 */
#include "formats/jpeg_origin.h"

#include <cstring>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/image_format.h"

namespace {
// A multiply-and-rotate mix over 8 bytes at a time: a few milliseconds for 12 megapixels.
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash ^= word * kMultiplier;
    return (hash << 31 | hash >> 33) * 0xBF58476D1CE4E5B9ull;
}

std::uint64_t mixBytes(std::uint64_t hash, const std::uint8_t* p, std::uint64_t n) {
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        hash = mix(hash, word);
    }
    // The 0 to 7 bytes left over are zero-padded, and their count is mixed in to tell padding from
    // data: on a little-endian machine a tail of 01 gives 1 ^ 1 = 0, but 01 00 gives 1 ^ 2 = 3.
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, std::size_t(n));
    return mix(hash, tail ^ n);
}
}  // namespace

std::uint64_t pictureFingerprint(const DIBImage& image) {
    ImageLock lock(const_cast<DIBImage&>(image));
    if (!lock || image.IsEmpty())
        return 0;
    std::uint64_t hash = mix(mix(0, std::uint64_t(image.Width())), std::uint64_t(image.Height()));
    hash = mix(hash, std::uint64_t(image.NumColors()));
    if (!image.IsTrueColor())
        hash = mixBytes(hash, reinterpret_cast<const std::uint8_t*>(image.ColorsPtr()),
                        std::uint64_t(image.NumColors()) * sizeof(RGBQuad));
    return mixBytes(hash, image.BitsPtr(), image.ImageBytes());
}

void noteJpegOrigin(JpegOrigin& origin, const DIBImage& image, int format, const std::string& path) {
    if (format != Jpeg) {
        // A record that belongs to another image is left alone.
        if (origin.image == &image)
            origin = JpegOrigin{};
        return;
    }
    origin.image = &image;
    origin.path = path;
    origin.fingerprint = pictureFingerprint(image);
}

bool holdsJpegAsRead(const JpegOrigin& origin, const DIBImage& image) {
    // The cheap tests come first, so the pixels are hashed only for the recorded image.
    return origin.image == &image && !origin.path.empty() && pictureFingerprint(image) == origin.fingerprint;
}
