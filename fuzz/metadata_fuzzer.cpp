// Any bytes as the metadata of a picture: as the segments of a JPEG file, and as an EXIF block,
// an XMP packet and an IPTC resource block on their own. Each must be kept, or dropped with
// its message, and then brought up to date for a save and described, never crashing, hanging
// or reading outside a buffer.
#include <cstdint>
#include <string>

#include "core/image_metadata.h"
#include "formats/byte_source.h"
#include "formats/metadata/jpeg_metadata.h"
#include "formats/metadata/metadata_check.h"
#include "formats/metadata/metadata_for_save.h"
#include "formats/metadata/picture_info.h"
#include "fuzz/fuzz_support.h"

namespace {

void exercise(ImageMetadata& m, std::uint8_t choice) {
    std::string dropped;
    metadataIsSound(m, dropped);
    m.turnedOnRead = choice & 1;
    const ImageMetadata saved = metadataForSave(m, 1 + (choice >> 1), 7, choice % 3);
    jpegSegmentsFor(saved);
    PictureInfo info;
    describeMetadata(m, info);
    infoText(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestHost recording;
    ScopedHost installed(recording);
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    ByteSource in(std::span<const std::uint8_t>(data, size));
    in.open("");
    ImageMetadata segments = jpegMetadataOf(in);
    exercise(segments, choice);

    ImageMetadata blocks;
    blocks.exif.assign(data, data + size);
    blocks.xmp.assign(reinterpret_cast<const char*>(data), size);
    blocks.iptc.assign(data, data + size);
    exercise(blocks, choice);
    return 0;
}
