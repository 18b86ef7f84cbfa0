#include "formats/metadata/heif_metadata.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <libheif/heif.h>
#include <vector>

#include "formats/metadata/metadata_limits.h"
// Last: the libheif calls go through the functions bound on first use.
#include "formats/heif_calls.h"

namespace {

std::vector<heif_item_id> itemsOfType(const heif_image_handle* handle, const char* type) {
    std::vector<heif_item_id> ids(std::size_t(std::max(0, heif_image_handle_get_number_of_metadata_blocks(handle, type))));
    if (!ids.empty())
        ids.resize(std::size_t(heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), int(ids.size()))));
    return ids;
}

// The item's bytes, when within the limit; over it the metadata is cut short.
std::vector<std::uint8_t> itemBytes(const heif_image_handle* handle, heif_item_id id, std::size_t limit, ImageMetadata& m) {
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    std::vector<std::uint8_t> bytes;
    if (size > limit) {
        m.leftOut = "beyond the limits";
        return bytes;
    }
    bytes.resize(size);
    if (size == 0 || heif_image_handle_get_metadata(handle, id, bytes.data()).code != heif_error_Ok)
        bytes.clear();
    return bytes;
}

// An Exif item starts with the big-endian distance from its fifth byte to the TIFF header.
void takeExif(std::vector<std::uint8_t> item, ImageMetadata& m) {
    if (item.size() < 4)
        return;
    const std::uint64_t skip = 4 + (std::uint64_t(item[0]) << 24 | item[1] << 16 | item[2] << 8 | item[3]);
    if (skip + 8 > item.size())
        return;
    item.erase(item.begin(), item.begin() + std::ptrdiff_t(skip));
    const bool tiff = (item[0] == 'I' && item[1] == 'I') || (item[0] == 'M' && item[1] == 'M');
    if (tiff)
        m.exif = std::move(item);
}

}  // namespace

void readHeifMetadata(const heif_image_handle* handle, ImageMetadata& m) {
    for (heif_item_id id : itemsOfType(handle, "Exif")) {
        takeExif(itemBytes(handle, id, kMaxExifBytes, m), m);
        if (!m.exif.empty())
            break;
    }
    for (heif_item_id id : itemsOfType(handle, "mime")) {
        const char* type = heif_image_handle_get_metadata_content_type(handle, id);
        if (!type || std::strcmp(type, "application/rdf+xml") != 0)
            continue;
        const std::vector<std::uint8_t> packet = itemBytes(handle, id, kMaxXmpBytes, m);
        m.xmp.assign(packet.begin(), packet.end());
        if (!m.xmp.empty())
            break;
    }
    // libheif lays out the picture by its rotation and mirror boxes, so as it is shown; the EXIF
    // orientation beside them only repeats them and must say 1 once the pixels are saved so.
    m.turnedOnRead = true;
}

bool addHeifMetadata(heif_context* context, const heif_image_handle* image, const ImageMetadata& m) {
    if (!m.exif.empty() &&
        heif_context_add_exif_metadata(context, image, m.exif.data(), int(m.exif.size())).code != heif_error_Ok)
        return false;
    if (!m.xmp.empty() &&
        heif_context_add_XMP_metadata(context, image, m.xmp.data(), int(m.xmp.size())).code != heif_error_Ok)
        return false;
    return true;
}
