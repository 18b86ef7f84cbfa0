/*
 * Tries to decode each metadata block with exiv2 and clears those that fail or exceed their
 * limits, collecting the names of what went. metadataIsSound does the work on the caller's
 * structure; admitMetadata wraps it and shows one warning with the collected names. The decoded
 * data is thrown away: only success counts, and the raw bytes stay as they were read.
 */
#include "formats/metadata/metadata_check.h"

#include <exiv2/exiv2.hpp>

#include "core/image_metadata.h"
#include "formats/metadata/exiv2_library.h"
#include "formats/metadata/metadata_limits.h"
#include "services/messages.h"

namespace {

bool exifDecodes(const std::vector<std::uint8_t>& exif) {
    // A TIFF header alone takes 8 bytes, so anything shorter can't be an EXIF block.
    if (exif.size() < 8 || exif.size() > kMaxExifBytes)
        return false;
    // Starts out invalid so that a decode which throws, or finds no TIFF header, counts as
    // failure.
    Exiv2::ByteOrder order = Exiv2::invalidByteOrder;
    const bool ran = withExiv2([&] {
        Exiv2::ExifData data;
        order = Exiv2::ExifParser::decode(data, exif.data(), std::uint32_t(exif.size()));
    });
    return ran && order != Exiv2::invalidByteOrder;
}

bool xmpDecodes(const std::string& xmp) {
    if (xmp.size() > kMaxXmpBytes)
        return false;
    int status = 1;
    const bool ran = withExiv2([&] {
        Exiv2::XmpData data;
        status = Exiv2::XmpParser::decode(data, xmp);
    });
    return ran && status == 0;
}

bool iptcDecodes(const std::vector<std::uint8_t>& block) {
    if (block.size() > kMaxExifBytes)
        return false;
    int status = 1;
    const bool ran = withExiv2([&] {
        const Exiv2::byte* record = nullptr;
        std::uint32_t header = 0, size = 0;
        // Zero means that IPTC records were found, a positive result that there are none, a
        // negative one that the resource block is damaged.
        const int found = Exiv2::Photoshop::locateIptcIrb(block.data(), long(block.size()), &record, &header, &size);
        if (found != 0) {
            status = found < 0;  // a sound resource block without IPTC records is carried as it is
            return;
        }
        Exiv2::IptcData data;
        // The found resource begins with its own header, which must be stepped over to reach the
        // records.
        status = Exiv2::IptcParser::decode(data, record + header, size);
    });
    return ran && status == 0;
}

void add(std::string& names, const char* name) {
    if (!names.empty())
        names += ", ";
    names += name;
}

std::size_t totalOf(const ImageMetadata& m) {
    std::size_t total = m.exif.size() + m.xmp.size() + m.iptc.size() + m.icc.size();
    for (const std::string& c : m.comments)
        total += c.size();
    for (const ImageMetadata::Text& t : m.texts)
        total += t.keyword.size() + t.text.size();
    for (const ImageMetadata::Segment& s : m.segments)
        total += s.body.size();
    return total;
}

}  // namespace

bool metadataIsSound(ImageMetadata& m, std::string& dropped) {
    dropped.clear();
    if (!m.exif.empty() && !exifDecodes(m.exif)) {
        m.exif.clear();
        add(dropped, "EXIF");
    }
    if (!m.xmp.empty() && !xmpDecodes(m.xmp)) {
        m.xmp.clear();
        add(dropped, "XMP");
    }
    if (!m.iptc.empty() && !iptcDecodes(m.iptc)) {
        m.iptc.clear();
        add(dropped, "IPTC");
    }
    if (m.icc.size() > kMaxIccBytes) {
        m.icc.clear();
        add(dropped, "colour profile");
    }
    // The reader's own note is reported together with the blocks dropped here, then cleared so
    // that a second check does not report it again.
    if (!m.leftOut.empty()) {
        add(dropped, m.leftOut.c_str());
        m.leftOut.clear();
    }
    // Measured after the single blocks were dropped, so one oversized block does not cost the
    // others. If the rest is still too much, everything goes, and the names gathered before stay
    // in the list.
    if (totalOf(m) > kMaxMetadataBytes || m.comments.size() > kMaxPieces || m.texts.size() > kMaxPieces ||
        m.segments.size() > kMaxPieces) {
        m = {};
        add(dropped, "all metadata");
    }
    return dropped.empty();
}

bool admitMetadata(ImageMetadata& metadata, const std::string& fileName) {
    std::string dropped;
    if (metadataIsSound(metadata, dropped))
        return true;
    showWarning("Damaged or too large metadata left out (%s):\n\n%s", dropped.c_str(), fileName.c_str());
    return false;
}
