#include "formats/metadata/file_variant.h"

#include <cstdint>
#include <cstring>
#include <vector>
#include <webp/decode.h>

#include "formats/byte_source.h"
#include "formats/image_format.h"
#include "formats/jpeg_codec.h"

namespace {

std::vector<std::uint8_t> headOf(const std::string& path, std::size_t bytes) {
    ByteSource in;
    std::vector<std::uint8_t> head(bytes);
    head.resize(in.open(path) ? std::size_t(in.read(head.data(), bytes)) : 0);
    return head;
}

FileVariant jpegVariant(const std::string& path) {
    ByteSource in;
    if (!in.open(path))
        return {};
    JpegDecoder decoder(JpegReport::Silent);
    if (!decoder.open(in.stream(), std::size_t(64) << 20) || !decoder.readHeader())
        return {};
    FileVariant v;
    v.variant = decoder.progressive() ? "progressive" : "baseline";
    if (decoder.arithmeticCoded())
        v.variant += ", arithmetic coding";
    JpegDecodeSetup setup;
    if (decoder.configure(setup))
        v.bitsPerPixel = decoder.outputComponents() == 1 ? 8 : 24;
    return v;
}

FileVariant pngVariant(const std::string& path) {
    const std::vector<std::uint8_t> h = headOf(path, 29);
    if (h.size() < 29 || std::memcmp(h.data() + 12, "IHDR", 4) != 0)
        return {};
    const int depth = h[24], type = h[25], interlace = h[28];
    static const char* const kTypes[] = {"grey", "", "RGB", "palette", "grey with alpha", "", "RGBA"};
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    if (type > 6 || !*kTypes[type])
        return {};
    FileVariant v;
    v.variant = std::string(kTypes[type]) + (interlace ? ", interlaced" : "");
    v.bitsPerPixel = depth * kChannels[type];
    return v;
}

FileVariant webpVariant(const std::string& path) {
    const std::vector<std::uint8_t> h = headOf(path, 4096);
    WebPBitstreamFeatures f;
    if (WebPGetFeatures(h.data(), h.size(), &f) != VP8_STATUS_OK)
        return {};
    FileVariant v;
    v.variant = f.format == 2 ? "lossless" : f.format == 1 ? "lossy" : "mixed";
    if (f.has_alpha)
        v.variant += ", with alpha";
    if (f.has_animation)
        v.variant += ", animated";
    v.bitsPerPixel = f.has_alpha ? 32 : 24;
    return v;
}

FileVariant bmpVariant(int flavor, const std::string& path) {
    const std::vector<std::uint8_t> h = headOf(path, 30);
    FileVariant v;
    v.variant = flavor == Os2Bmp ? "OS/2" : "Windows";
    if (h.size() >= 30) {
        const std::uint32_t header = h[14] | h[15] << 8 | h[16] << 16 | std::uint32_t(h[17]) << 24;
        const int at = header == 12 ? 24 : 28;
        v.bitsPerPixel = h[at] | h[at + 1] << 8;
    }
    return v;
}

FileVariant gifVariant(const std::string& path) {
    const std::vector<std::uint8_t> h = headOf(path, 11);
    if (h.size() < 11)
        return {};
    FileVariant v;
    v.variant = std::string(h.begin() + 3, h.begin() + 6);
    v.bitsPerPixel = (h[10] & 0x80) ? (h[10] & 7) + 1 : 8;
    return v;
}

}  // namespace

FileVariant fileVariantOf(int format, int flavor, const std::string& path) {
    switch (format) {
    case Jpeg: return jpegVariant(path);
    case Png: return pngVariant(path);
    case WebP: return webpVariant(path);
    case WindowsBmp:
    case Os2Bmp: return bmpVariant(flavor, path);
    case Gif: return gifVariant(path);
    default: return {};
    }
}
