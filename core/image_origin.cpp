// The JPEG source's record of turns and crops, and the pixel hash that keeps it honest.
#include "core/image_origin.h"

#include <cstring>

#include "core/dibimage.h"
#include "core/image_lock.h"

namespace {

// Four multiply-and-rotate lanes over eight bytes each: independent, so the processor runs them
// side by side, quick enough for every save of a large picture; any change of a pixel changes it.
struct RowHasher {
    std::uint64_t lane[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    static std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
        h ^= w;
        h *= 0xFF51AFD7ED558CCDull;
        return (h << 29) | (h >> 35);
    }
    void word(std::uint64_t w) { lane[0] = mix(lane[0], w); }
    void bytes(const std::uint8_t* p, std::size_t n) {
        std::size_t i = 0;
        for (; i + 32 <= n; i += 32) {
            std::uint64_t w[4];
            std::memcpy(w, p + i, 32);
            for (int k = 0; k < 4; ++k)
                lane[k] = mix(lane[k], w[k]);
        }
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            word(w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, p + i, n - i);
        word(tail ^ (std::uint64_t(n - i) << 56));
    }
    std::uint64_t value() const { return mix(mix(mix(lane[0], lane[1]), lane[2]), lane[3]); }
};

// The full turned picture's size: the stored size, sides exchanged by a transposition.
void turnedSize(const JpegSource& s, int& width, int& height) {
    width = s.turn.transposed ? s.storedHeight : s.storedWidth;
    height = s.turn.transposed ? s.storedWidth : s.storedHeight;
}

// Where a rectangle of the full turned picture goes when the picture turns by one step.
Rect stepRect(const Rect& r, int width, int height, PictureTurn step) {
    if (step.transposed)
        return {r.top, r.left, r.bottom, r.right};
    if (step.flippedH)
        return {width - 1 - r.right, r.top, width - 1 - r.left, r.bottom};
    return {r.left, height - 1 - r.bottom, r.right, height - 1 - r.top};
}

void forget(DIBImage& image) { image.Origin().jpeg = JpegSource{}; }

}  // namespace

std::uint64_t pictureHash(const DIBImage& image) {
    ImageLock lock(image);
    if (!lock || image.IsEmpty())
        return 0;
    RowHasher hasher;
    const int width = image.Width(), height = image.Height();
    hasher.word(std::uint64_t(width) << 32 | std::uint32_t(height));
    hasher.word(std::uint64_t(image.BitCount()));
    const std::size_t rowBytes = std::size_t(width) * std::size_t(image.BitCount()) / 8;
    for (int y = 0; y < height; ++y)
        hasher.bytes(image.RowPtr(y), rowBytes);
    if (!image.IsTrueColor())
        hasher.bytes(reinterpret_cast<const std::uint8_t*>(image.ColorsPtr()), std::size_t(image.NumColors()) * 4);
    return hasher.value();
}

void sealJpegSource(DIBImage& image) {
    JpegSource& s = image.Origin().jpeg;
    if (!s.present() || s.sealed)
        return;
    s.pixelHash = pictureHash(image);
    s.sealed = true;
}

namespace {
bool pixelsStillTheSource(const DIBImage& image) {
    const JpegSource& s = image.Origin().jpeg;
    return s.present() && (!s.sealed || pictureHash(image) == s.pixelHash);
}
}  // namespace

bool jpegSourceStillHolds(const DIBImage& image) {
    return image.IsTrueColor() && pixelsStillTheSource(image);
}

bool jpegSourceAsRead(const DIBImage& image) {
    const JpegSource& s = image.Origin().jpeg;
    return s.turn.isIdentity() && !s.cropped && !s.orientationApplied && pixelsStillTheSource(image);
}

namespace {
void rehash(DIBImage& image) {
    JpegSource& s = image.Origin().jpeg;
    if (s.sealed)
        s.pixelHash = pictureHash(image);
}
}  // namespace

void noteTurn(DIBImage& image, bool before, PictureTurn step) {
    JpegSource& s = image.Origin().jpeg;
    if (!before || !s.present())
        return forget(image);
    // In the order the turn means: transposition, left-right flip, top-bottom flip.
    const PictureTurn parts[] = {{.transposed = step.transposed}, {.flippedH = step.flippedH}, {.flippedV = step.flippedV}};
    for (const PictureTurn& part : parts) {
        if (part.isIdentity())
            continue;
        if (s.cropped) {
            int width, height;
            turnedSize(s, width, height);
            s.crop = stepRect(s.crop, width, height, part);
        }
        s.turn = part.transposed ? s.turn.thenTranspose() : part.flippedH ? s.turn.thenFlipH() : s.turn.thenFlipV();
    }
    rehash(image);
}

void noteCrop(DIBImage& image, bool before, const Rect& rect) {
    JpegSource& s = image.Origin().jpeg;
    if (!before || !s.present())
        return forget(image);
    const Rect within = s.cropped ? s.crop : Rect{0, 0, 0, 0};
    s.crop = {within.left + rect.left, within.top + rect.top, within.left + rect.right, within.top + rect.bottom};
    s.cropped = true;
    rehash(image);
}
