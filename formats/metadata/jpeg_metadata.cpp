/*
 * Walks a JPEG's markers from the start up to the first scan, sorts the segments worth keeping
 * into an ImageMetadata, and builds segments again from such a structure for a save. On reading,
 * SegmentSorter strips the identifying header from EXIF, XMP, IPTC and profile pieces;
 * jpegSegmentsFor puts the same headers back, so the stored blocks are bare. Profile pieces are
 * gathered while segments arrive and joined in finish, which must therefore run after the last
 * take. Segments of no recognised kind travel whole, with their marker.
 */
#include "formats/metadata/jpeg_metadata.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "formats/byte_source.h"
#include "formats/metadata/metadata_limits.h"

namespace {

constexpr int kSoi = 0xD8, kSos = 0xDA, kEoi = 0xD9, kApp0 = 0xE0, kApp1 = 0xE1, kApp2 = 0xE2, kApp13 = 0xED,
              kApp14 = 0xEE, kApp15 = 0xEF;
// A file with more segments before its first scan is not a camera's.
constexpr int kMaxSegments = 1024;
// The lengths are given because these headers contain zero bytes: built from the literal alone, a
// view would stop at the first zero and the comparison would miss the rest.
constexpr std::string_view kExifHeader{"Exif\0\0", 6};
constexpr std::string_view kXmpHeader{"http://ns.adobe.com/xap/1.0/\0", 29};
constexpr std::string_view kIccHeader{"ICC_PROFILE\0", 12};
constexpr std::string_view kIptcHeader{"Photoshop 3.0\0", 14};
constexpr std::string_view kJfifHeader{"JFIF\0", 5};
// A profile piece holds at most this much after its header and its two numbers.
constexpr std::size_t kIccPiece = 65533 - 2 - kIccHeader.size() - 2;

bool startsWith(const std::vector<std::uint8_t>& body, std::string_view head) {
    // The size is tested first so that memcmp does not read past a short body.
    return body.size() >= head.size() && std::memcmp(body.data(), head.data(), head.size()) == 0;
}

std::vector<std::uint8_t> bytesOf(std::string_view head, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), data, data + size);
    return out;
}

class SegmentSorter {
public:
    explicit SegmentSorter(ImageMetadata& m) : m_(m) {}

    // The emptiness tests let the first EXIF, XMP and IPTC block win. A later one falls through to
    // the last branch and is kept as a plain segment with its header.
    void take(int marker, std::vector<std::uint8_t> body) {
        if (marker == kJpegComment) {
            m_.comments.emplace_back(body.begin(), body.end());
        } else if (marker == kApp1 && startsWith(body, kExifHeader) && m_.exif.empty()) {
            m_.exif.assign(body.begin() + kExifHeader.size(), body.end());
        } else if (marker == kApp1 && startsWith(body, kXmpHeader) && m_.xmp.empty()) {
            m_.xmp.assign(body.begin() + kXmpHeader.size(), body.end());
        } else if (marker == kApp2 && startsWith(body, kIccHeader)) {
            takeIccPiece(body);
        } else if (marker == kApp13 && startsWith(body, kIptcHeader) && m_.iptc.empty()) {
            m_.iptc.assign(body.begin() + kIptcHeader.size(), body.end());
        } else if (marker == kApp14 && startsWith(body, "Adobe")) {
            // How the encoder stored its colours: the new file's encoder says that itself.
        } else {
            m_.segments.push_back({marker, std::move(body)});
        }
    }

    // The profile's pieces joined in their order; a piece missing or told twice leaves it out.
    void finish() {
        if (iccPieces_.empty())
            return;
        // Having as many pieces as announced is not enough, so the loop also looks for each number
        // from 1 up to the count.
        bool whole = iccCount_ > 0 && int(iccPieces_.size()) == iccCount_ && !iccDamaged_;
        for (int i = 1; whole && i <= iccCount_; ++i)
            whole = iccPieces_.count(i) == 1;
        if (!whole) {
            m_.leftOut = "colour profile";
            return;
        }
        // The map is ordered by piece number, so the profile comes out right even when the file
        // stores piece 2 before piece 1.
        for (auto& [number, piece] : iccPieces_)
            m_.icc.insert(m_.icc.end(), piece.begin(), piece.end());
    }

private:
    void takeIccPiece(const std::vector<std::uint8_t>& body) {
        if (body.size() < kIccHeader.size() + 2) {
            iccDamaged_ = true;
            return;
        }
        // Two bytes follow the header: the piece's number, counted from 1, and the total. With 2
        // and 3 this is the second of three. A zero, a number above the total, a total unlike the
        // earlier one or a repeated number marks the whole profile as damaged.
        const int number = body[kIccHeader.size()], count = body[kIccHeader.size() + 1];
        if (count == 0 || number == 0 || number > count || (iccCount_ && count != iccCount_) || iccPieces_.count(number))
            iccDamaged_ = true;
        iccCount_ = count;
        iccPieces_[number].assign(body.begin() + kIccHeader.size() + 2, body.end());
    }

    ImageMetadata& m_;
    std::map<int, std::vector<std::uint8_t>> iccPieces_;
    int iccCount_ = 0;
    bool iccDamaged_ = false;
};

bool isKept(int marker) { return (marker >= kApp0 && marker <= kApp15) || marker == kJpegComment; }

}  // namespace

ImageMetadata jpegMetadataOf(ByteSource& in) {
    ImageMetadata m;
    if (in.readByte() != 0xFF || in.readByte() != kSoi)
        return m;
    SegmentSorter sorter(m);
    std::size_t taken = 0;
    // The bound counts segments that are skipped as well as those kept.
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        int marker = in.readByte();
        if (marker != 0xFF)
            break;
        while (marker == 0xFF)  // fill bytes
            marker = in.readByte();
        if (marker < 0 || marker == kSos || marker == kEoi)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a length
        const int hi = in.readByte(), lo = in.readByte();
        // The length includes its own two bytes, so a stored 16 means 14 bytes of body, and less
        // than 2 can't be valid.
        const int length = (hi << 8) | lo;
        if (lo < 0 || length < 2)
            break;
        const std::size_t bytes = std::size_t(length - 2);
        if (!isKept(marker)) {
            if (!in.skip(bytes))
                break;
            continue;
        }
        // The budget covers all kept segments together. One that would exceed it is skipped, yet
        // the walk goes on, so a smaller one further along can still fit.
        if (taken + bytes > kMaxMetadataBytes) {
            m.leftOut = "beyond the limits";
            if (!in.skip(bytes))
                break;
            continue;
        }
        std::vector<std::uint8_t> body(bytes);
        if (in.read(body.data(), bytes) != bytes)
            break;
        taken += bytes;
        sorter.take(marker, std::move(body));
    }
    // Reached from every break in the loop too, so a file cut off midway still yields the profile
    // if all its pieces had arrived.
    sorter.finish();
    return m;
}

JfifDensity jfifDensityOf(const ImageMetadata& m) {
    JfifDensity d;
    for (const ImageMetadata::Segment& s : m.segments) {
        // 14 bytes is the JFIF segment without a thumbnail: 5 of name, 2 of version, 1 of unit, 4
        // of density and 2 of thumbnail size.
        if (s.marker != kApp0 || !startsWith(s.body, kJfifHeader) || s.body.size() < 14)
            continue;
        const std::uint8_t* p = s.body.data() + kJfifHeader.size();
        d.present = true;
        d.minorVersion = p[1];
        d.unit = p[2];
        // Big-endian: bytes 0 and 72 give 72, and 1 and 44 give 300.
        d.x = (p[3] << 8) | p[4];
        d.y = (p[5] << 8) | p[6];
        // A zero density or an unknown unit puts back the defaults, with present false again, so
        // the caller sees no usable resolution.
        if (d.x == 0 || d.y == 0 || d.unit > 2)
            d = JfifDensity{};
        return d;
    }
    return d;
}

std::vector<ImageMetadata::Segment> jpegSegmentsFor(const ImageMetadata& m, std::string* leftOut) {
    std::vector<ImageMetadata::Segment> out;
    if (!m.exif.empty())
        out.push_back({kApp1, bytesOf(kExifHeader, m.exif.data(), m.exif.size())});
    if (!m.xmp.empty())
        out.push_back({kApp1, bytesOf(kXmpHeader, reinterpret_cast<const std::uint8_t*>(m.xmp.data()), m.xmp.size())});
    // Rounds up, and gives 0 for an empty profile. kIccPiece is 65517, so a profile of 100000
    // bytes makes two pieces, of 65517 and 34483 bytes. The piece number and the count are one
    // byte each, hence the bound of 255.
    const std::size_t pieces = (m.icc.size() + kIccPiece - 1) / kIccPiece;
    for (std::size_t i = 0; i < pieces && pieces <= 255; ++i) {
        const std::size_t at = i * kIccPiece, size = std::min(kIccPiece, m.icc.size() - at);
        ImageMetadata::Segment s{kApp2, bytesOf(kIccHeader, nullptr, 0)};
        s.body.push_back(std::uint8_t(i + 1));
        s.body.push_back(std::uint8_t(pieces));
        s.body.insert(s.body.end(), m.icc.begin() + at, m.icc.begin() + at + size);
        out.push_back(std::move(s));
    }
    if (!m.iptc.empty())
        out.push_back({kApp13, bytesOf(kIptcHeader, m.iptc.data(), m.iptc.size())});
    for (const ImageMetadata::Segment& s : m.segments)
        if (!(s.marker == kApp0 && startsWith(s.body, kJfifHeader)))  // the encoder writes its own
            out.push_back(s);
    for (const std::string& c : m.comments)
        out.push_back({kJpegComment, std::vector<std::uint8_t>(c.begin(), c.end())});
    // A segment holds at most 65533 bytes: a larger block (from another format) has no place.
    std::erase_if(out, [&](const ImageMetadata::Segment& s) {
        if (s.body.size() <= 65533)
            return false;
        const char* name = s.marker == kJpegComment ? "comment" : startsWith(s.body, kXmpHeader) ? "XMP" : "EXIF";
        // The search keeps a name from being listed twice when several comments are too large.
        if (leftOut && leftOut->find(name) == std::string::npos)
            *leftOut += (leftOut->empty() ? "" : ", ") + std::string(name);
        return true;
    });
    return out;
}
