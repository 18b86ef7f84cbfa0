/*
 * Turns one picture into "key: value" lines. describePicture probes the file at the path for its
 * format, variant and size, counts the colours of the image already read, then hands the image's
 * metadata to describeMetadata, which decodes the EXIF, XMP and IPTC blocks through exiv2 and
 * appends to the same PictureInfo. All lines pass through add, which drops empty values, so a
 * helper returns "" to say that there is nothing to show. infoText keeps the order in which the
 * lines were added, so the order of the add calls is the order of the output.
 */
#include "formats/metadata/picture_info.h"

#include <bitset>
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <lcms2.h>
#include <memory>
#include <sys/stat.h>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "formats/metadata/exiv2_library.h"
#include "formats/metadata/file_variant.h"

namespace {

// A value is shown on one line and at a readable length.
constexpr std::size_t kMaxValue = 240;

std::string oneLine(std::string text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // count as below 0x20 and be blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    // Trimmed after the loop above, so that closing line breaks and NULs, by now spaces, go too.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // The limit counts bytes, not characters: 241 bytes become the first 240 and three dots.
    if (text.size() > kMaxValue)
        text = text.substr(0, kMaxValue) + "...";
    return text;
}

void add(std::vector<InfoLine>& lines, const std::string& key, const std::string& value) {
    if (!value.empty())
        lines.push_back({key, oneLine(value)});
}

std::string sizeOnDisk(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return "";
    return std::to_string(st.st_size) + " bytes";
}

// Distinct colours of the picture as held.
long colorsUsed(const DIBImage& image) {
    // When the lock fails the count is 0, and the caller still prints it, since "0" is not an
    // empty value.
    ImageLock lock(image);
    if (!lock)
        return 0;
    const int width = image.Width(), height = image.Height();
    // One bit for each 24-bit colour, 2 MiB in all and too much for the stack; make_unique starts
    // it cleared.
    auto seen = std::make_unique<std::bitset<1 << 24>>();
    // With a table each pixel is one byte that indexes it; without one a pixel is three bytes in
    // the row.
    const RGBQuad* table = image.IsTrueColor() ? nullptr : image.ColorsPtr();
    long count = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t c;
            // Both branches pack the first component lowest, so blue 1, green 2, red 3 gives
            // 0x030201. Counting packed colours rather than indexes makes two equal palette
            // entries count once and leaves out entries that no pixel uses.
            if (table)
                c = std::uint32_t(table[row[x]].blue) | table[row[x]].green << 8 | std::uint32_t(table[row[x]].red) << 16;
            else
                c = std::uint32_t(row[3 * x]) | row[3 * x + 1] << 8 | std::uint32_t(row[3 * x + 2]) << 16;
            if (!seen->test(c)) {
                seen->set(c);
                ++count;
            }
        }
    }
    return count;
}

// The whole set is passed to print because exiv2 may need other tags to word a value.
std::string printed(const Exiv2::ExifData& exif, const char* key) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? "" : it->print(&exif);
}

// Takes one of exiv2's finder functions instead of a key, since makers store the same fact under
// different tags.
template <typename Find>
std::string printedBy(const Exiv2::ExifData& exif, Find find) {
    auto it = find(exif);
    return it == exif.end() ? "" : it->print(&exif);
}

// Degrees, minutes and seconds with their hemisphere as signed degrees.
bool degreesOf(const Exiv2::ExifData& exif, const char* key, const char* refKey, double& out) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    auto ref = exif.findKey(Exiv2::ExifKey(refKey));
    // The reference tag may be missing, but the coordinate must have exactly three parts.
    if (it == exif.end() || it->count() != 3)
        return false;
    double value = 0, scale = 1;
    // The scale runs 1, 60, 3600: 48 degrees, 30 minutes and 36 seconds give 48 + 0.5 + 0.01 =
    // 48.51.
    for (long i = 0; i < 3; ++i, scale *= 60) {
        const Exiv2::Rational r = it->toRational(i);
        // A rational with a zero denominator has no value, so the whole coordinate is given up.
        if (r.second == 0)
            return false;
        value += double(r.first) / r.second / scale;
    }
    const std::string hemisphere = ref == exif.end() ? "" : ref->toString();
    // South and west are negative; a missing reference leaves the value positive, which reads as
    // north or east.
    out = hemisphere == "S" || hemisphere == "W" ? -value : value;
    return std::isfinite(out);
}

std::string location(const Exiv2::ExifData& exif) {
    double lat = 0, lon = 0;
    // Both coordinates or nothing: a latitude alone is no place.
    if (!degreesOf(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", lat) ||
        !degreesOf(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", lon))
        return "";
    char text[64];
    // The sign becomes a letter again, so -33.5 is shown as "33.500000 S".
    std::snprintf(text, sizeof text, "%.6f %s, %.6f %s", std::fabs(lat), lat < 0 ? "S" : "N", std::fabs(lon),
                  lon < 0 ? "W" : "E");
    return text;
}

// A value of many bytes (a maker note, a table) is shown by its size only.
std::string valueOf(const Exiv2::Exifdatum& d, const Exiv2::ExifData& exif) {
    if ((d.typeId() == Exiv2::undefined || d.typeId() == Exiv2::unsignedByte) && d.size() > 64)
        return "(" + std::to_string(d.size()) + " bytes)";
    // Long values of other types are printed in full here and cut to length later by add.
    return d.print(&exif);
}

void describeExif(const std::vector<std::uint8_t>& block, PictureInfo& info) {
    withExiv2([&] {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, block.data(), std::uint32_t(block.size()));
        add(info.summary, "camera make", printedBy(exif, Exiv2::make));
        add(info.summary, "camera model", printedBy(exif, Exiv2::model));
        add(info.summary, "lens", printedBy(exif, Exiv2::lensName));
        add(info.summary, "date taken", printedBy(exif, Exiv2::dateTimeOriginal));
        add(info.summary, "exposure", printedBy(exif, Exiv2::exposureTime));
        add(info.summary, "aperture", printedBy(exif, Exiv2::fNumber));
        add(info.summary, "ISO", printedBy(exif, Exiv2::isoSpeed));
        add(info.summary, "focal length", printedBy(exif, Exiv2::focalLength));
        add(info.summary, "orientation", printed(exif, "Exif.Image.Orientation"));
        add(info.summary, "location", location(exif));
        // The tags picked for the summary are listed here again, under their exiv2 keys.
        for (const Exiv2::Exifdatum& d : exif)
            add(info.tags, d.key(), valueOf(d, exif));
    });
}

void describeXmp(const std::string& packet, PictureInfo& info) {
    withExiv2([&] {
        Exiv2::XmpData xmp;
        // A packet that does not parse adds no lines.
        if (Exiv2::XmpParser::decode(xmp, packet) != 0)
            return;
        for (const Exiv2::Xmpdatum& d : xmp)
            add(info.tags, d.key(), d.toString());
    });
}

void describeIptc(const std::vector<std::uint8_t>& block, PictureInfo& info) {
    withExiv2([&] {
        const Exiv2::byte* record = nullptr;
        std::uint32_t header = 0, size = 0;
        // On success record points into block at the start of the IPTC resource, header is the
        // length of that resource's own header and size that of its data, so the records begin at
        // record + header.
        if (Exiv2::Photoshop::locateIptcIrb(block.data(), long(block.size()), &record, &header, &size) != 0)
            return;
        Exiv2::IptcData iptc;
        if (Exiv2::IptcParser::decode(iptc, record + header, size) != 0)
            return;
        for (const Exiv2::Iptcdatum& d : iptc)
            add(info.tags, d.key(), d.toString());
    });
}

}  // namespace

std::string colorProfileDescription(const ImageMetadata& m) {
    if (m.icc.empty())
        return "";
    cmsHPROFILE profile = cmsOpenProfileFromMem(m.icc.data(), cmsUInt32Number(m.icc.size()));
    if (!profile)
        return "";
    // Starts empty, so a profile without a readable description yields "".
    char text[256] = "";
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    // The profile is closed only after its text was copied out.
    cmsCloseProfile(profile);
    return text;
}

void describeMetadata(const ImageMetadata& m, PictureInfo& info) {
    // Lines are appended and nothing is cleared, so a caller may have filled part of info already.
    add(info.summary, "colour profile", colorProfileDescription(m));
    if (!m.exif.empty())
        describeExif(m.exif, info);
    if (!m.xmp.empty())
        describeXmp(m.xmp, info);
    if (!m.iptc.empty())
        describeIptc(m.iptc, info);
    for (const std::string& c : m.comments)
        add(info.tags, "Comment", c);
    // The prefix sets a text apart from the exiv2 keys: the keyword "Author" is listed as
    // "Text.Author".
    for (const ImageMetadata::Text& t : m.texts)
        add(info.tags, "Text." + t.keyword, t.text);
}

PictureInfo describePicture(Engine& engine, const std::string& path, const DIBImage& image) {
    PictureInfo info;
    const ProbeResult probe = probeFormatAndSize(engine, path);
    const FileVariant variant = fileVariantOf(probe.format, probe.flavor, path);
    add(info.summary, "file", path);
    // Without a known format nothing further is described, not even the image's own metadata; the
    // result is the file and format lines.
    if (probe.format == NoFormat || probe.format == CannotOpen) {
        add(info.summary, "format", probe.format == CannotOpen ? "cannot open" : "file type is not supported");
        return info;
    }
    add(info.summary, "format", formatDisplayName(probe.flavor));
    add(info.summary, "variant", variant.variant);
    add(info.summary, "size on disk", sizeOnDisk(path));
    // These are the dimensions the probe found in the file, not those of the image in memory;
    // unknown ones leave the line out.
    if (probe.width > 0 && probe.height > 0)
        add(info.summary, "dimensions", std::to_string(probe.width) + " x " + std::to_string(probe.height));
    if (variant.bitsPerPixel > 0)
        add(info.summary, "colour depth", std::to_string(variant.bitsPerPixel) + " bits per pixel");
    // This visits each pixel, so its cost grows with the size of the picture.
    if (!image.IsEmpty())
        add(info.summary, "colours", std::to_string(colorsUsed(image)));
    describeMetadata(image.Metadata(), info);
    return info;
}

std::string infoText(const PictureInfo& info) {
    std::string text;
    for (const auto* lines : {&info.summary, &info.tags})
        for (const InfoLine& l : *lines)
            text += l.key + ": " + l.value + "\n";
    return text;
}
