/*
 * Finds how a JPEG picture must be turned, and turns it. exifOrientationOf walks the marker
 * segments to an APP1 block that starts with Exif and hands its body to exifOrientationOfApp1,
 * which reads the TIFF directory inside through TiffReader. Missing or damaged data ends in 1, the
 * value for which applyExifOrientation leaves the image alone, so callers need no separate error
 * path.
 */
#include "formats/exif_orientation.h"

#include <algorithm>
#include <vector>

#include "core/dibimage.h"
#include "formats/byte_source.h"

namespace {

constexpr int kSoi = 0xD8, kSos = 0xDA, kEoi = 0xD9, kApp1 = 0xE1;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
// Markers before the picture data that are looked at; a file with more has no usable tag.
constexpr int kMaxSegments = 64;

// Reads a TIFF structure in either byte order; every read outside the data gives nullopt-like 0
// and marks the reader bad.
class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> d) : d_(d) {}
    // Must succeed before other reads mean anything: it picks the byte order that u16 and u32 use,
    // and the 42 is already read in that order.
    bool setOrder() {
        if (d_.size() < 8)
            return false;
        if (d_[0] == 'I' && d_[1] == 'I')
            little_ = true;
        else if (d_[0] == 'M' && d_[1] == 'M')
            little_ = false;
        else
            return false;
        return u16(2) == 42;
    }
    // The 64-bit position keeps at + 2 from wrapping for 32-bit file offsets. Bytes 01 12 give
    // 0x0112 in MM order, 0x1201 in II order.
    std::uint16_t u16(std::uint64_t at) {
        if (at + 2 > d_.size()) {
            bad_ = true;
            return 0;
        }
        return little_ ? std::uint16_t(d_[at] | (d_[at + 1] << 8)) : std::uint16_t((d_[at] << 8) | d_[at + 1]);
    }
    std::uint32_t u32(std::uint64_t at) {
        const std::uint32_t a = u16(at), b = u16(at + 2);
        return little_ ? a | (b << 16) : (a << 16) | b;
    }
    bool bad() const { return bad_; }

private:
    std::span<const std::uint8_t> d_;
    bool little_ = true;
    bool bad_ = false;
};

}  // namespace

int exifOrientationOfApp1(std::span<const std::uint8_t> app1) {
    static constexpr std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < 6 || !std::equal(kExif, kExif + 6, app1.begin()))
        return 1;
    TiffReader tiff(app1.subspan(6));
    if (!tiff.setOrder())
        return 1;
    const std::uint64_t ifd = tiff.u32(4);
    const int entries = tiff.u16(ifd);
    for (int i = 0; i < entries && !tiff.bad(); ++i) {
        // Entries of 12 bytes follow a two-byte count: with ifd 8, entry 1 starts at 8 + 2 + 12 =
        // 22.
        const std::uint64_t entry = ifd + 2 + 12 * std::uint64_t(i);
        if (tiff.u16(entry) != kOrientationTag)
            continue;
        if (tiff.u16(entry + 2) != kShortType || tiff.u32(entry + 4) != 1)
            return 1;
        const int value = tiff.u16(entry + 8);
        return !tiff.bad() && value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

// Walks the markers from the start of the file to the first APP1 block that says "Exif".
int exifOrientationOf(ByteSource& in) {
    if (in.readByte() != 0xFF || in.readByte() != kSoi)
        return 1;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        int marker = in.readByte();
        if (marker != 0xFF)
            return 1;
        while (marker == 0xFF)  // fill bytes
            marker = in.readByte();
        if (marker < 0 || marker == kSos || marker == kEoi)
            return 1;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a length
        const int hi = in.readByte(), lo = in.readByte();
        if (lo < 0)
            return 1;
        // The length counts its own two bytes: 00 10 is 16, which leaves 14 bytes of body.
        const int length = (hi << 8) | lo;
        if (length < 2)
            return 1;
        if (marker != kApp1) {
            if (!in.skip(std::uint64_t(length - 2)))
                return 1;
            continue;
        }
        std::vector<std::uint8_t> body(std::size_t(length - 2));
        if (in.read(body.data(), body.size()) != body.size())
            return 1;
        // Other data, such as XMP, also travels in APP1; such a block is passed over and the walk
        // goes on.
        const bool isExif = body.size() >= 4 && body[0] == 'E' && body[1] == 'x' && body[2] == 'i' && body[3] == 'f';
        if (isExif)
            return exifOrientationOfApp1(body);
    }
    return 1;
}

bool applyExifOrientation(DIBImage& image, int orientation) {
    switch (orientation) {
    case 2: return image.FlipHorizontal();
    case 3: return image.FlipHorizontal() && image.FlipVertical();
    case 4: return image.FlipVertical();
    // A clockwise turn and then a left-right flip takes the pixel at (x, y) to (y, x), the
    // main-diagonal mirror. The && skips the flip when the turn failed.
    case 5: return image.Rotate(true) && image.FlipHorizontal();
    case 6: return image.Rotate(true);
    case 7: return image.Rotate(true) && image.FlipVertical();
    case 8: return image.Rotate(false);
    default: return true;
    }
}
