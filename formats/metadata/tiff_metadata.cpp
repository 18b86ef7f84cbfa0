#include "formats/metadata/tiff_metadata.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <exiv2/exiv2.hpp>
#include <string>

#include "formats/byte_source.h"
#include "formats/metadata/exiv2_library.h"
#include "formats/metadata/metadata_limits.h"

namespace {

// Tags of the first directory that lay out the pixels or hold another block of this record:
// they belong to the file being written, not to the picture's description.
constexpr std::uint16_t kLayoutTags[] = {
    254, 255, 256, 257, 258, 259, 262, 263, 266, 273, 277, 278, 279, 280, 281, 284, 292, 293, 317, 320, 322, 323, 324,
    325, 330, 338, 339, 340, 341, 347, 512, 513, 514, 515, 517, 518, 519, 520, 521, 529, 530, 531, 532, 700, 33723,
    34377, 34665, 34675, 34853, 40965};

// Directories beyond the first (pages, reduced images, thumbnails) describe other pictures.
bool otherPicture(const std::string& group) {
    return group == "Thumbnail" || group.rfind("SubImage", 0) == 0 || group.rfind("SubThumb", 0) == 0 ||
           (group.size() > 5 && group.rfind("Image", 0) == 0 && std::isdigit(static_cast<unsigned char>(group[5])));
}

bool layoutTag(const Exiv2::Exifdatum& datum) {
    return datum.groupName() == "Image" && std::find(std::begin(kLayoutTags), std::end(kLayoutTags), datum.tag()) !=
                                               std::end(kLayoutTags);
}

void keepDescription(Exiv2::ExifData& exif) {
    for (auto it = exif.begin(); it != exif.end();)
        it = otherPicture(it->groupName()) || layoutTag(*it) ? exif.erase(it) : std::next(it);
}

template <typename T>
bool bytesOfTag(TIFF* tif, ttag_t tag, std::vector<T>& into, std::size_t limit) {
    std::uint32_t count = 0;
    const void* data = nullptr;
    if (!TIFFGetField(tif, tag, &count, &data) || !data || count == 0)
        return true;
    // Older files and libraries keep the IPTC records as 32-bit numbers.
    const TIFFField* field = TIFFFieldWithTag(tif, tag);
    const std::size_t bytes = std::size_t(count) * (field && TIFFFieldDataType(field) == TIFF_LONG ? 4 : 1);
    if (bytes > limit)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    into.assign(p, p + bytes);
    return true;
}

// The camera's tags as exiv2 reads them from the whole file, made into a block of their own.
void readExif(ByteSource& file, const std::string& path, ImageMetadata& m) {
    withExiv2([&] {
        Exiv2::Image::AutoPtr image = file.inMemory()
                                          ? Exiv2::ImageFactory::open(file.memory().data(), long(file.memory().size()))
                                          : Exiv2::ImageFactory::open(path);
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        keepDescription(exif);
        if (exif.empty())
            return;
        Exiv2::Blob block;
        Exiv2::ExifParser::encode(block, image->byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian,
                                  exif);
        if (block.size() > kMaxExifBytes)
            m.leftOut = "beyond the limits";
        else
            m.exif.assign(block.begin(), block.end());
    });
}

// The IPTC records alone, put in a Photoshop resource block as the other formats hold them.
std::vector<std::uint8_t> iptcBlockOf(const std::vector<std::uint8_t>& records) {
    std::vector<std::uint8_t> block;
    withExiv2([&] {
        Exiv2::IptcData iptc;
        if (Exiv2::IptcParser::decode(iptc, records.data(), std::uint32_t(records.size())) != 0 || iptc.empty())
            return;
        const Exiv2::DataBuf out = Exiv2::Photoshop::setIptcIrb(nullptr, 0, iptc);
        block.assign(out.pData_, out.pData_ + out.size_);
    });
    return block;
}

// The IPTC records of a Photoshop resource block; empty when it holds none.
std::vector<std::uint8_t> iptcRecordsOf(const std::vector<std::uint8_t>& block) {
    std::vector<std::uint8_t> records;
    withExiv2([&] {
        const Exiv2::byte* record = nullptr;
        std::uint32_t header = 0, size = 0;
        if (Exiv2::Photoshop::locateIptcIrb(block.data(), long(block.size()), &record, &header, &size) == 0)
            records.assign(record + header, record + header + size);
    });
    return records;
}

// The resolution tags: exiv2 leaves them to the file's layout, so libtiff writes them.
void setResolution(TIFF* tif, const std::vector<std::uint8_t>& block) {
    withExiv2([&] {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, block.data(), std::uint32_t(block.size()));
        const auto x = exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
        const auto y = exif.findKey(Exiv2::ExifKey("Exif.Image.YResolution"));
        const auto unit = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
        if (x == exif.end() || y == exif.end() || x->toFloat() <= 0 || y->toFloat() <= 0)
            return;
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, x->toFloat());
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, y->toFloat());
        if (unit != exif.end() && unit->toLong() >= 1 && unit->toLong() <= 3)
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, std::uint16_t(unit->toLong()));
    });
}

}  // namespace

void readTiffMetadata(TIFF* tif, ByteSource& file, const std::string& path, ImageMetadata& m) {
    std::vector<std::uint8_t> resources, records;
    if (!bytesOfTag(tif, TIFFTAG_PHOTOSHOP, resources, kMaxXmpBytes) ||
        !bytesOfTag(tif, TIFFTAG_RICHTIFFIPTC, records, kMaxXmpBytes))
        m.leftOut = "beyond the limits";
    if (!resources.empty() && !iptcRecordsOf(resources).empty())
        m.iptc = std::move(resources);
    else if (!records.empty())
        m.iptc = iptcBlockOf(records);
    readExif(file, path, m);
}

void setTiffMetadataTags(TIFF* tif, const ImageMetadata& m) {
    if (!m.icc.empty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(m.icc.size()), m.icc.data());
    if (!m.xmp.empty())
        TIFFSetField(tif, TIFFTAG_XMLPACKET, std::uint32_t(m.xmp.size()), m.xmp.data());
    if (!m.iptc.empty())
        TIFFSetField(tif, TIFFTAG_PHOTOSHOP, std::uint32_t(m.iptc.size()), m.iptc.data());
    // Readers look for the IPTC records in their own tag first; it holds whole 32-bit numbers
    // where the library declares it so.
    std::vector<std::uint8_t> records = m.iptc.empty() ? std::vector<std::uint8_t>{} : iptcRecordsOf(m.iptc);
    if (!records.empty()) {
        const TIFFField* field = TIFFFieldWithTag(tif, TIFFTAG_RICHTIFFIPTC);
        const bool longs = field && TIFFFieldDataType(field) == TIFF_LONG;
        if (longs)
            records.resize((records.size() + 3) / 4 * 4);
        TIFFSetField(tif, TIFFTAG_RICHTIFFIPTC, std::uint32_t(longs ? records.size() / 4 : records.size()), records.data());
    }
    if (!m.exif.empty())
        setResolution(tif, m.exif);
}

bool addTiffExif(std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& block) {
    if (block.empty())
        return true;
    return withExiv2([&] {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, block.data(), std::uint32_t(block.size()));
        keepDescription(exif);
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.data(), long(file.size()));
        image->readMetadata();
        // The tags libtiff wrote stay; the picture's description joins them.
        Exiv2::ExifData& target = image->exifData();
        for (const Exiv2::Exifdatum& datum : exif)
            if (target.findKey(Exiv2::ExifKey(datum.key())) == target.end())
                target.add(datum);
        image->writeXmpFromPacket(true);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf bytes = io.read(long(io.size()));
        if (bytes.size_ <= 0)
            throw std::runtime_error("TIFF");
        file.assign(bytes.pData_, bytes.pData_ + bytes.size_);
    });
}
