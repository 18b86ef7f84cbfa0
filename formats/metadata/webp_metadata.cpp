/*
 * Reads the EXIF, XMP and colour profile chunks of a WebP file through libwebp's demuxer, and
 * wraps a finished picture with the same three through its muxer. Comments, texts and IPTC are not
 * written, so webpHasPlaceFor looks at those three alone. Reading yields an empty record when the
 * file cannot be parsed; writing yields an empty vector on failure.
 */
#include "formats/metadata/webp_metadata.h"

#include <algorithm>
#include <memory>
#include <webp/demux.h>
#include <webp/mux.h>

#include "formats/metadata/metadata_limits.h"

namespace {

// Lets unique_ptr release the library's object on each early return.
struct DemuxFree {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct MuxFree {
    void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

// The first chunk of the id, when it is within the limit; over it the metadata is cut short.
template <typename Into>
void takeChunk(WebPDemuxer* demux, const char* id, std::size_t limit, Into& into, ImageMetadata& m) {
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux, id, 1, &chunk))
        return;
    // The chunk's bytes are the demuxer's view of the file, so they are copied before the iterator
    // is released.
    if (chunk.chunk.size <= limit)
        into.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    else
        m.leftOut = "beyond the limits";
    WebPDemuxReleaseChunkIterator(&chunk);
}

bool setChunk(WebPMux* mux, const char* id, const std::uint8_t* bytes, std::size_t size) {
    // Nothing to store counts as success, and no empty chunk is written.
    if (size == 0)
        return true;
    const WebPData data{bytes, size};
    return WebPMuxSetChunk(mux, id, &data, 1) == WEBP_MUX_OK;
}

}  // namespace

ImageMetadata webpMetadataOf(const std::uint8_t* file, std::size_t size) {
    ImageMetadata m;
    const WebPData data{file, size};
    std::unique_ptr<WebPDemuxer, DemuxFree> demux(WebPDemux(&data));
    if (!demux)
        return m;
    // The flags come from the file's extended header; a plain file has none of them set, and its
    // record stays empty.
    const std::uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
    if (flags & EXIF_FLAG)
        takeChunk(demux.get(), "EXIF", kMaxExifBytes, m.exif, m);
    if (flags & XMP_FLAG)
        takeChunk(demux.get(), "XMP ", kMaxXmpBytes, m.xmp, m);
    if (flags & ICCP_FLAG)
        takeChunk(demux.get(), "ICCP", kMaxIccBytes, m.icc, m);
    // Some writers put the JPEG header before the TIFF structure.
    static constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The header is dropped so that the block starts at the TIFF structure, where exiv2's parser
    // expects it.
    if (m.exif.size() > 6 && std::equal(kExifHeader, kExifHeader + 6, m.exif.begin()))
        m.exif.erase(m.exif.begin(), m.exif.begin() + 6);
    return m;
}

bool webpHasPlaceFor(const ImageMetadata& m) { return !m.exif.empty() || !m.xmp.empty() || !m.icc.empty(); }

std::vector<std::uint8_t> webpWithMetadata(const std::uint8_t* picture, std::size_t size, const ImageMetadata& m) {
    const WebPData image{picture, size};
    // With 0 the muxer borrows the picture's bytes, so they must stay valid until the file is
    // assembled.
    std::unique_ptr<WebPMux, MuxFree> mux(WebPMuxCreate(&image, 0));
    if (!mux)
        return {};
    const auto* xmp = reinterpret_cast<const std::uint8_t*>(m.xmp.data());
    if (!setChunk(mux.get(), "ICCP", m.icc.data(), m.icc.size()) ||
        !setChunk(mux.get(), "EXIF", m.exif.data(), m.exif.size()) || !setChunk(mux.get(), "XMP ", xmp, m.xmp.size()))
        return {};
    WebPData assembled{};
    if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
        return {};
    // The assembled buffer belongs to libwebp, so it is copied and then freed with the library's
    // own call.
    std::vector<std::uint8_t> out(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    return out;
}
