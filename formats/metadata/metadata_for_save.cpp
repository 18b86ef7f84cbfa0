/*
 * Prepares a copy of a picture's metadata for writing with pixels that may have been resized or
 * turned since the file was read. metadataForSave takes the keep mode, drops a profile that does
 * not fit RGB pixels, and hands the EXIF, XMP and IPTC blocks to one editing function each. Those
 * decode with exiv2 inside withExiv2, correct sizes and orientation, remove location entries if
 * asked, and write back only when something changed. A block whose editing fails is left out, with
 * one warning for all.
 */
#include "formats/metadata/metadata_for_save.h"

#include <exiv2/exiv2.hpp>
#include <algorithm>
#include <span>
#include <stdexcept>
#include <string_view>

#include "formats/metadata/exiv2_library.h"
#include "services/messages.h"
#include "services/settings.h"

namespace {

// XMP properties that tell where the picture was taken: the GPS position and the place names.
constexpr std::string_view kXmpLocationKeys[] = {
    "Xmp.exif.GPS", "Xmp.photoshop.City", "Xmp.photoshop.State", "Xmp.photoshop.Country",
    "Xmp.iptc.Location", "Xmp.iptc.CountryCode", "Xmp.iptcExt.LocationCreated", "Xmp.iptcExt.LocationShown"};
// The same places in the IPTC records.
constexpr std::string_view kIptcLocationKeys[] = {
    "Iptc.Application2.City", "Iptc.Application2.SubLocation", "Iptc.Application2.ProvinceState",
    "Iptc.Application2.CountryCode", "Iptc.Application2.CountryName", "Iptc.Application2.LocationCode",
    "Iptc.Application2.LocationName"};

// Works on exiv2's EXIF, XMP and IPTC containers alike, since entries of all three have a key.
template <typename Data, typename Pred>
bool eraseWhere(Data& data, Pred&& pred) {
    bool erased = false;
    for (auto it = data.begin(); it != data.end();) {
        if (pred(it->key())) {
            // Erasing invalidates the iterator, so the loop goes on from the one returned, which
            // already points at the next entry.
            it = data.erase(it);
            erased = true;
        } else {
            ++it;
        }
    }
    return erased;
}

bool startsWithAny(const std::string& key, std::span<const std::string_view> prefixes) {
    // Matching by prefix lets one entry cover a family: "Xmp.exif.GPS" takes in
    // Xmp.exif.GPSLatitude and Xmp.exif.GPSLongitude. A key shorter than the prefix does not
    // match.
    for (std::string_view p : prefixes)
        if (key.compare(0, p.size(), p) == 0)
            return true;
    return false;
}

// Sets a number tag that the block holds to the value, in the tag's own type where it fits.
bool setNumber(Exiv2::ExifData& exif, const char* key, std::uint32_t value) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    // A tag the block lacks is not added, and one already right is left alone, so that the caller
    // can skip rewriting the block.
    if (it == exif.end() || (it->count() == 1 && std::uint32_t(it->toLong()) == value))
        return false;
    // A width of 4000 stays a 16-bit value in a tag of that type; 70000 does not fit and is stored
    // as a 32-bit one.
    if (it->typeId() == Exiv2::unsignedShort && value <= 0xFFFF)
        *it = std::uint16_t(value);
    else
        *it = value;
    return true;
}

bool setXmpNumber(Exiv2::XmpData& xmp, const char* key, std::uint32_t value) {
    auto it = xmp.findKey(Exiv2::XmpKey(key));
    // XMP holds its values as text, so the comparison is made on the decimal form. A missing
    // property stays missing.
    if (it == xmp.end() || it->toString() == std::to_string(value))
        return false;
    it->setValue(std::to_string(value));
    return true;
}

// The program holds its pixels as RGB: a CMYK or grey profile (of a CMYK or grey JPEG) no
// longer describes them. The header names the profile's colour space at bytes 16 to 19.
bool isRgbProfile(const std::vector<std::uint8_t>& icc) {
    // The profile header is 128 bytes long; testing for it first keeps the comparison within the
    // block and rejects an empty profile. The blank belongs to the four-character name "RGB ".
    return icc.size() >= 128 && std::equal(icc.begin() + 16, icc.begin() + 20, "RGB ");
}

// What the editing functions need to know about the save: the new size in pixels, the keep mode,
// and whether the reader has already turned the pixels.
struct Edit {
    int width, height, keep;
    bool turned;
};

bool editExif(std::vector<std::uint8_t>& block, const Edit& e) {
    return withExiv2([&] {
        Exiv2::ExifData exif;
        const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(exif, block.data(), std::uint32_t(block.size()));
        bool changed = false;
        // The pixels already stand upright, so an old orientation value would make a viewer turn
        // them a second time.
        if (e.turned)
            changed |= setNumber(exif, "Exif.Image.Orientation", 1);
        changed |= setNumber(exif, "Exif.Photo.PixelXDimension", std::uint32_t(e.width));
        changed |= setNumber(exif, "Exif.Photo.PixelYDimension", std::uint32_t(e.height));
        changed |= setNumber(exif, "Exif.Image.ImageWidth", std::uint32_t(e.width));
        changed |= setNumber(exif, "Exif.Image.ImageLength", std::uint32_t(e.height));
        // The embedded preview shows the picture as it was before, so it goes on every save that
        // edits the block.
        changed |= eraseWhere(exif, [](const std::string& key) { return key.rfind("Exif.Thumbnail.", 0) == 0; });
        if (e.keep == kKeepAllButLocation)
            changed |= eraseWhere(exif, [](const std::string& key) {
                // The GPS entries go together with the tag in the main directory that points to
                // them.
                return key.rfind("Exif.GPSInfo.", 0) == 0 || key == "Exif.Image.GPSTag";
            });
        // Without a change the block is saved byte for byte as it was read.
        if (!changed)
            return;
        // In place where the block's layout allows, so maker notes and unknown tags stay as they were.
        Exiv2::Blob rewritten;
        // Only an intrusive write fills the new blob. Otherwise exiv2 has patched the block's own
        // bytes and left the blob empty, and assigning it would wipe the metadata.
        if (Exiv2::ExifParser::encode(rewritten, block.data(), std::uint32_t(block.size()), order, exif) ==
            Exiv2::wmIntrusive)
            block.assign(rewritten.begin(), rewritten.end());
    });
}

bool editXmp(std::string& packet, const Edit& e) {
    return withExiv2([&] {
        Exiv2::XmpData xmp;
        // The toolkit reports failure by a status, while withExiv2 answers false only to an
        // exception; throwing turns the one into the other.
        if (Exiv2::XmpParser::decode(xmp, packet) != 0)
            throw std::runtime_error("XMP");
        bool changed = false;
        if (e.turned)
            changed |= setXmpNumber(xmp, "Xmp.tiff.Orientation", 1);
        changed |= setXmpNumber(xmp, "Xmp.exif.PixelXDimension", std::uint32_t(e.width));
        changed |= setXmpNumber(xmp, "Xmp.exif.PixelYDimension", std::uint32_t(e.height));
        changed |= setXmpNumber(xmp, "Xmp.tiff.ImageWidth", std::uint32_t(e.width));
        changed |= setXmpNumber(xmp, "Xmp.tiff.ImageLength", std::uint32_t(e.height));
        if (e.keep == kKeepAllButLocation)
            changed |= eraseWhere(xmp, [](const std::string& key) { return startsWithAny(key, kXmpLocationKeys); });
        if (!changed)
            return;
        std::string out;
        if (Exiv2::XmpParser::encode(out, xmp, Exiv2::XmpParser::useCompactFormat) != 0)
            throw std::runtime_error("XMP");
        // Replaced only after encoding succeeded, so a failure does not leave a half-written
        // packet.
        packet = out;
    });
}

bool dropIptcLocation(std::vector<std::uint8_t>& block) {
    return withExiv2([&] {
        const Exiv2::byte* record = nullptr;
        std::uint32_t header = 0, size = 0;
        // No IPTC records means no location to remove: the function succeeds and the other
        // resources stay.
        if (Exiv2::Photoshop::locateIptcIrb(block.data(), long(block.size()), &record, &header, &size) != 0)
            return;
        Exiv2::IptcData iptc;
        if (Exiv2::IptcParser::decode(iptc, record + header, size) != 0)
            throw std::runtime_error("IPTC");
        if (!eraseWhere(iptc, [](const std::string& key) { return startsWithAny(key, kIptcLocationKeys); }))
            return;
        // The edited records are put back among the block's other resources. The result lives in
        // exiv2's buffer, so it is copied before that goes out of scope.
        const Exiv2::DataBuf out = Exiv2::Photoshop::setIptcIrb(block.data(), long(block.size()), iptc);
        block.assign(out.pData_, out.pData_ + out.size_);
    });
}

}  // namespace

ImageMetadata metadataForSave(const ImageMetadata& source, int width, int height, int keep) {
    if (keep == kStripMetadata)
        return {};
    ImageMetadata m = source;
    if (!m.iccDescribesPixels || !isRgbProfile(m.icc))
        m.icc.clear();
    // The flag is carried from the reader: true when it delivered the pixels already turned.
    const Edit edit{width, height, keep, source.turnedOnRead};
    std::string failed;
    // A block that can't be edited is dropped, since it could still hold the old size, orientation
    // or location.
    if (!m.exif.empty() && !editExif(m.exif, edit)) {
        m.exif.clear();
        failed = "EXIF";
    }
    if (!m.xmp.empty() && !editXmp(m.xmp, edit)) {
        m.xmp.clear();
        failed += failed.empty() ? "XMP" : ", XMP";
    }
    // IPTC needs no edit for size or orientation here, so it is touched only when the location
    // must go.
    if (!m.iptc.empty() && keep == kKeepAllButLocation && !dropIptcLocation(m.iptc)) {
        m.iptc.clear();
        failed += failed.empty() ? "IPTC" : ", IPTC";
    }
    if (!failed.empty())
        showWarning("Metadata that could not be brought up to date is left out (%s)", failed.c_str());
    return m;
}

// Without settings the answer is to keep the metadata.
int keepMetadataMode(const Settings* settings) { return settings ? int(settings->KeepMetadata()) : int(kKeepMetadata); }
