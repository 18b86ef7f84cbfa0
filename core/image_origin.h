#pragma once
// What the file a picture came from held beside its pixels, kept with the image so that a save
// can keep it too: the colour profile, and for a JPEG file its compressed data, so that a picture
// only turned, mirrored or cropped to whole blocks since can be saved without decoding again.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/rect.h"

class DIBImage;

// The eight ways a picture can be turned and mirrored. Any run of flips and quarter turns
// comes to one of them: transpose first (when transposed), then a left-right flip, then a
// top-bottom flip.
struct PictureTurn {
    bool transposed = false;
    bool flippedH = false;
    bool flippedV = false;

    bool isIdentity() const { return !transposed && !flippedH && !flippedV; }
    // This turn followed by a left-right flip, a top-bottom flip or a transposition.
    PictureTurn thenFlipH() const { return {transposed, !flippedH, flippedV}; }
    PictureTurn thenFlipV() const { return {transposed, flippedH, !flippedV}; }
    PictureTurn thenTranspose() const { return {!transposed, flippedV, flippedH}; }
    // A quarter turn clockwise is a transposition then a left-right flip; anticlockwise, then
    // a top-bottom flip.
    PictureTurn thenRotate(bool clockwise) const {
        return clockwise ? thenTranspose().thenFlipH() : thenTranspose().thenFlipV();
    }
    bool operator==(const PictureTurn&) const = default;
};

// The source JPEG file and what has been done to its picture since it was read.
struct JpegSource {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // the whole file as read
    int storedWidth = 0, storedHeight = 0;                   // as its header says
    PictureTurn turn;
    bool orientationApplied = false;  // the reader turned the picture as its EXIF orientation said
    bool cropped = false;
    Rect crop{};  // inside the turned picture, edges included
    // Of the image's pixels right after the last change recorded here: a change made any other
    // way (a retouch, a paste, an undo) makes the picture no longer the source's.
    std::uint64_t pixelHash = 0;
    // False while the picture is still being read (its turns and conversion are the reader's
    // own): the hash is taken once, when the read is complete.
    bool sealed = false;

    bool present() const { return bool(bytes); }
};

struct ImageOrigin {
    // The ICC profile the file held (for PNG, also one made from its gAMA and cHRM chunks),
    // empty when it held none or an unusable one.
    std::vector<std::uint8_t> colorProfile;
    // True when the pixels are still in colorProfile (colour management off, or an sRGB
    // profile); false once they were converted to sRGB. Only then does the profile describe them.
    bool pixelsInProfile = false;
    // True when colorProfile was made from PNG chunks rather than found in the file.
    bool profileMadeFromChunks = false;
    JpegSource jpeg;
};

// A hash of the picture's pixel rows (not their padding) and of its size and depth.
std::uint64_t pictureHash(const DIBImage& image);

// Takes the image's pixels as the JPEG source's, once the read with its turns and conversion is
// complete; no-op for a picture without a JPEG source.
void sealJpegSource(DIBImage& image);
// True when the image is still exactly the JPEG source's picture with the recorded changes.
bool jpegSourceStillHolds(const DIBImage& image);
// True when the image is the JPEG source's picture as read: unchanged, not turned (by its EXIF
// orientation either), not cropped, so the file's coded data stands for it as it is.
bool jpegSourceAsRead(const DIBImage& image);

// Called by the geometry operations: `before` is jpegSourceStillHolds taken before the change.
void noteTurn(DIBImage& image, bool before, PictureTurn step);
void noteCrop(DIBImage& image, bool before, const Rect& rect);
