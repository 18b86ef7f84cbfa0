/*
 * Picks one small function by the known format, and that function reads enough of the file to name
 * the coding variant and work out the bits a pixel takes. PNG, WebP, BMP and GIF are judged from
 * leading bytes fetched by headOf, JPEG and TIFF through their decoders on an open ByteSource,
 * HEIF and JPEG XL through libheif and libjxl when those are present. A file that can't be opened
 * or parsed gives a default FileVariant, except for BMP, whose name comes from the flavor alone.
 * The functions share no state, so their order does not matter.
 */
#include "formats/metadata/file_variant.h"

#include <cstdint>
#include <cstring>
#include <jxl/decode.h>
#include <libheif/heif.h>
#include <memory>
#include <vector>
#include <webp/decode.h>

#include "formats/byte_source.h"
#include "formats/image_format.h"
#include "formats/jpeg_codec.h"
#include "formats/tiff_io.h"
// Last: the libjxl and libheif calls go through the functions bound on first use.
#include "formats/heif_calls.h"
#include "formats/jxl_calls.h"

namespace {

// The result is shorter than asked for when the file is, and empty when it will not open, so a
// caller must check the size before it indexes.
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
    // When configure fails, the variant found so far is still returned and the bits stay 0, which
    // means not told.
    JpegDecodeSetup setup;
    if (decoder.configure(setup))
        v.bitsPerPixel = decoder.outputComponents() == 1 ? 8 : 24;
    return v;
}

FileVariant pngVariant(const std::string& path) {
    // 29 bytes reach just through the interlace byte: signature 8, chunk length 4, "IHDR" at 12,
    // width and height at 16 to 23, depth at 24, colour type at 25, interlace at 28.
    const std::vector<std::uint8_t> h = headOf(path, 29);
    if (h.size() < 29 || std::memcmp(h.data() + 12, "IHDR", 4) != 0)
        return {};
    const int depth = h[24], type = h[25], interlace = h[28];
    static const char* const kTypes[] = {"grey", "", "RGB", "palette", "grey with alpha", "", "RGBA"};
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    // PNG has no colour types 1 and 5, so their empty names turn them away. The range test must
    // come first, or the table would be read past its end.
    if (type > 6 || !*kTypes[type])
        return {};
    FileVariant v;
    v.variant = std::string(kTypes[type]) + (interlace ? ", interlaced" : "");
    // Depth is per channel: 16-bit RGBA gives 16 * 4 = 64, while a 4-bit palette picture gives 4,
    // the size of its index.
    v.bitsPerPixel = depth * kChannels[type];
    return v;
}

FileVariant webpVariant(const std::string& path) {
    const std::vector<std::uint8_t> h = headOf(path, 4096);
    WebPBitstreamFeatures f;
    if (WebPGetFeatures(h.data(), h.size(), &f) != VP8_STATUS_OK)
        return {};
    FileVariant v;
    // libwebp reports 0 when the format is undefined or mixed, as it does for animations, hence
    // the third name.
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
        // The little-endian size of the info header tells its layout. At 12 the width and height
        // take two bytes each and the bit count sits at 24; in larger headers they take four and
        // it sits at 28.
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
    // The top bit says that a global colour table follows, and the low three bits hold its index
    // size less one: 0xF7 gives 7 + 1 = 8. Without that table 8 is assumed.
    v.bitsPerPixel = (h[10] & 0x80) ? (h[10] & 7) + 1 : 8;
    return v;
}

FileVariant tiffVariant(const std::string& path) {
    ByteSource in;
    TiffMessages messages;
    // The source and the message sink are declared before the handle so that they outlive it:
    // locals are destroyed in reverse order.
    TiffHandle tif = in.open(path) ? openTiffForReading(in, messages) : nullptr;
    if (!tif)
        return {};
    // These values stand in for tags that yield nothing. Photometric is read without libtiff's
    // defaults, so a file lacking it keeps 0 and is called grey.
    std::uint16_t compression = COMPRESSION_NONE, photometric = 0, bits = 1, samples = 1;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    static const char* const kKinds[] = {"grey", "grey", "RGB", "palette", "mask", "CMYK", "YCbCr"};
    const TIFFCodec* codec = TIFFFindCODEC(compression);
    FileVariant v;
    // The table covers photometric values 0 to 6; CIELAB lies beyond it and is tested by name.
    v.variant = photometric < 7 ? kKinds[photometric] : photometric == PHOTOMETRIC_CIELAB ? "CIE L*a*b*" : "other";
    v.variant += std::string(", ") + (compression == COMPRESSION_NONE ? "uncompressed" : codec ? codec->name : "other");
    if (TIFFIsTiled(tif.get()))
        v.variant += ", tiled";
    if (TIFFNumberOfDirectories(tif.get()) > 1)
        v.variant += ", " + std::to_string(TIFFNumberOfDirectories(tif.get())) + " pages";
    v.bitsPerPixel = bits * samples;
    return v;
}

FileVariant heifVariant(int format, const std::string& path) {
    if (!heifLibraryPresent())
        return {};
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    heif_image_handle* handle = nullptr;
    if (!context || heif_context_read_from_file(context.get(), path.c_str(), nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return {};
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    // The handle has no owner object, so it is released by hand as soon as both facts are read;
    // the context stays alive for the image count below.
    heif_image_handle_release(handle);
    FileVariant v;
    v.variant = std::string(format == Avif ? "AV1" : "HEVC") + ", " + std::to_string(bits) + "-bit";
    if (alpha)
        v.variant += ", with alpha";
    if (heif_context_get_number_of_top_level_images(context.get()) > 1)
        v.variant += ", " + std::to_string(heif_context_get_number_of_top_level_images(context.get())) + " images";
    // Alpha is counted at the depth of the luma channel: 10-bit with alpha gives 40.
    v.bitsPerPixel = bits * (alpha ? 4 : 3);
    return v;
}

// A container whose boxes include the data that rebuilds a JPEG file ("jbrd").
bool holdsRecompressedJpeg(const std::string& path) {
    ByteSource in;
    if (!in.open(path))
        return false;
    std::uint8_t h[16];
    // Hops from one box header to the next without reading the contents. The first box of a JPEG
    // XL container has size 12, so the second header is read at offset 12.
    for (std::uint64_t at = 0; in.seek(at) && in.read(h, 8) == 8;) {
        if (std::memcmp(h + 4, "jbrd", 4) == 0)
            return true;
        std::uint64_t size = std::uint64_t(h[0]) << 24 | h[1] << 16 | h[2] << 8 | h[3];
        // A size of 1 means that the real one follows as 64 bits. The first turn of the loop
        // discards the 1 before the eight bytes are shifted in; if they can't be read, the 1 stays
        // and the test below ends the walk.
        if (size == 1 && in.read(h + 8, 8) == 8)
            for (int i = 8; i < 16; ++i)
                size = (i == 8 ? 0 : size << 8) | h[i];
        if (size < 8)
            return false;  // the last box, or not a container
        at += size;
    }
    return false;
}

FileVariant jxlVariant(const std::string& path) {
    if (!jxlLibraryPresent())
        return {};
    const std::vector<std::uint8_t> h = headOf(path, 4096);
    std::unique_ptr<JxlDecoder, void (*)(JxlDecoder*)> decoder(JxlDecoderCreate(nullptr), JxlDecoderDestroy);
    JxlBasicInfo info;
    // The steps depend on this order: subscribe, give input, process until the basic info is
    // reported, then fetch it. If the first 4096 bytes do not reach that point, the result is
    // empty.
    if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), h.data(), h.size()) != JXL_DEC_SUCCESS ||
        JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
        return {};
    FileVariant v;
    // A frame in the file's own colour space is how a lossless one is coded.
    v.variant = holdsRecompressedJpeg(path) ? "recompressed JPEG"
                : info.uses_original_profile ? "original colour space"
                                             : "lossy";
    if (info.alpha_bits > 0)
        v.variant += ", with alpha";
    if (info.have_animation)
        v.variant += ", animated";
    // Alpha has its own depth here: 8 bits * 3 channels + 8 of alpha = 32.
    v.bitsPerPixel = int(info.bits_per_sample * info.num_color_channels + info.alpha_bits);
    return v;
}

}  // namespace

// The flavor matters for BMP alone. HEIF and AVIF share a reader and pass the format on, since it
// decides the codec's name.
FileVariant fileVariantOf(int format, int flavor, const std::string& path) {
    switch (format) {
    case Jpeg: return jpegVariant(path);
    case Png: return pngVariant(path);
    case WebP: return webpVariant(path);
    case WindowsBmp:
    case Os2Bmp: return bmpVariant(flavor, path);
    case Gif: return gifVariant(path);
    case Tiff: return tiffVariant(path);
    case Heif:
    case Avif: return heifVariant(format, path);
    case Jxl: return jxlVariant(path);
    default: return {};
    }
}
