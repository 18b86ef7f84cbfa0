// HEIF files through libheif: HEIC (HEVC inside, decoded by libde265) and AVIF (AV1 inside,
// by dav1d or aom). The primary image is read with its rotation, mirror and crop boxes
// applied, as heif-convert shows it; 10- and 12-bit samples are rounded to 8 bits and alpha
// is laid on the background colour as for PNG. Written lossy at the HeifQuality option.
//
//   offset  size  field
//   0       4     size of the ftyp box, big-endian
//   4       4     "ftyp"
//   8       4     major brand: "heic", "heix", "mif1"... or "avif", "avis"
//   12      4     minor version
//   16      4n    compatible brands
//
// A file whose major brand is the general "mif1" or "msf1" is AVIF when "avif" is among its
// compatible brands. An ICC colour box goes with the image's metadata (with the Exif and XMP
// items) and to the colour step, which converts by it; an nclx one is kept on the job
// (color_box.h), and the colour step converts by a profile made from its primaries and transfer
// when they are not sRGB's. A save writes the metadata back as the KeepMetadata option asks.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <optional>
#include <vector>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "core/image_origin.h"
#include "formats/codec_stop.h"
#include "formats/color_box.h"
#include "formats/color_on_read.h"
#include "formats/decoded_pixels.h"
#include "formats/format_table.h"
#include "formats/locked_write.h"
#include "formats/metadata/heif_metadata.h"
#include "formats/metadata/metadata_for_save.h"
#include "formats/picture_budget.h"
#include "formats/write_error.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"
// Last: the libheif calls go through the functions bound on first use.
#include "formats/heif_calls.h"

namespace {

constexpr const char* kNoMemory = "Not enough memory !";
constexpr const char* kTooLargeToWrite = "Image too large for a HEIF file";

struct Kind {
    const char* damaged;
    const char* unsupported;
    heif_compression_format compression;
};
constexpr Kind kHeic{"Corrupt or truncated HEIF file", "Invalid or unsupported HEIF file", heif_compression_HEVC};
constexpr Kind kAvif{"Corrupt or truncated AVIF file", "Invalid or unsupported AVIF file", heif_compression_AV1};

// Both codecs code a block of 64 x 64 pixels in at least a bit, so a file of fewer bytes than
// one for every 32,768 pixels holds no picture of its declared size.
constexpr std::uint64_t kPixelsPerByte = 32768;
constexpr std::size_t kProbeBytes = 64;
constexpr int kHeifSideLimit = kMaxSide;
// A coded picture is its declared one padded to whole 64-pixel blocks at most.
constexpr int kCodedPadding = 64;

enum class Brand { None, Heic, Avif };

bool isBrand(const std::uint8_t* p, const char* brand) { return std::memcmp(p, brand, 4) == 0; }

Brand brandOf(const std::uint8_t* p, std::size_t got) {
    if (got < 16 || !isBrand(p + 4, "ftyp"))
        return Brand::None;
    const std::uint8_t* major = p + 8;
    if (isBrand(major, "avif") || isBrand(major, "avis"))
        return Brand::Avif;
    for (const char* heic : {"heic", "heix", "heim", "heis", "hevc", "hevx"})
        if (isBrand(major, heic))
            return Brand::Heic;
    if (!isBrand(major, "mif1") && !isBrand(major, "msf1"))
        return Brand::None;
    const std::size_t boxEnd = std::min<std::size_t>(got, std::size_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    for (std::size_t at = 16; at + 4 <= boxEnd; at += 4)
        if (isBrand(p + at, "avif") || isBrand(p + at, "avis"))
            return Brand::Avif;
    return Brand::Heic;
}

struct HeifFree {
    void operator()(heif_context* p) const { heif_context_free(p); }
    void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
    void operator()(heif_image* p) const { heif_image_release(p); }
    void operator()(heif_decoding_options* p) const { heif_decoding_options_free(p); }
    void operator()(heif_encoder* p) const { heif_encoder_release(p); }
};
template <typename T>
using HeifPointer = std::unique_ptr<T, HeifFree>;

// ---- Reading ----

// libheif reads through the program's byte source, so a file is never read whole.
std::int64_t sourcePosition(void* source) { return std::int64_t(static_cast<ByteSource*>(source)->position()); }
int sourceRead(void* to, std::size_t bytes, void* source) {
    return static_cast<ByteSource*>(source)->read(to, bytes) == bytes ? 0 : -1;
}
int sourceSeek(std::int64_t at, void* source) {
    return at >= 0 && static_cast<ByteSource*>(source)->seek(std::uint64_t(at)) ? 0 : -1;
}
heif_reader_grow_status sourceHolds(std::int64_t size, void* source) {
    return size >= 0 && std::uint64_t(size) <= static_cast<ByteSource*>(source)->size() ? heif_reader_grow_status_size_reached
                                                                                       : heif_reader_grow_status_size_beyond_eof;
}
const heif_reader kSourceReader{1, sourcePosition, sourceRead, sourceSeek, sourceHolds};

class HeifReader {
public:
    HeifReader(Engine& engine, FileJob& job, DIBImage& image, const Kind& kind)
        : engine_(engine), job_(job), image_(image), kind_(kind) {}

    bool read();

private:
    void open();
    void checkPictureFits();
    void keepColorBox();
    void handColorToImage();
    void decode();
    void fill();
    [[noreturn]] void stopFor(const heif_error& error) const;

    Engine& engine_;
    FileJob& job_;
    DIBImage& image_;
    const Kind& kind_;
    HeifPointer<heif_context> context_;
    HeifPointer<heif_image_handle> handle_;
    HeifPointer<heif_image> decoded_;
    bool alpha_ = false;
    int bits_ = 8;
    std::optional<ImageLock> lock_;
    ImageMetadata metadata_;  // the colour profile, the image's once it is read
};

bool HeifReader::read() {
    if (!job_.OpenForReading()) {
        showFileError("Cannot open", job_.fileName, job_.in.openError());
        return false;
    }
    const bool ok = !runCodec([this] {
        open();
        checkPictureFits();
        decode();
        fill();
    });
    lock_.reset();
    decoded_.reset();
    handle_.reset();
    context_.reset();
    restoreTitle();
    job_.in.close();
    if (ok && !applyReadingReduction(engine_, image_)) {
        reportNoMemory();
        return false;
    }
    if (ok)
        handColorToImage();
    return ok;
}

// The colour step converts by the ICC profile, else by one made from the nclx box.
void HeifReader::handColorToImage() {
    ImageOrigin& origin = image_.Origin();
    if (!metadata_.icc.empty()) {
        origin.colorProfile = metadata_.icc;
    } else {
        ColorBoxProfile made = profileForColorBox(job_.colorBox);
        if (made.highDynamicRange)
            warnShownAsStored(engine_, job_.fileName);
        origin.colorProfile = std::move(made.profile);
    }
    origin.pixelsInProfile = !origin.colorProfile.empty();
    image_.Metadata() = std::move(metadata_);
}

void HeifReader::stopFor(const heif_error& error) const {
    switch (error.code) {
    case heif_error_Memory_allocation_error: stopWith(kNoMemory);
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
    case heif_error_Plugin_loading_error: stopNaming(kind_.unsupported, job_.fileName);
    default: stopNaming(kind_.damaged, job_.fileName);
    }
}

void HeifReader::open() {
    if (!heifLibraryPresent())
        stopWith(heifLibraryMissingText().c_str());
    context_.reset(heif_context_alloc());
    if (!context_)
        stopWith(kNoMemory);
    // libheif refuses sides past the limit as it parses the boxes.
    heif_context_set_maximum_image_size_limit(context_.get(), kHeifSideLimit);
    heif_error error = heif_context_read_from_reader(context_.get(), &kSourceReader, &job_.in, nullptr);
    if (error.code != heif_error_Ok && error.subcode == heif_suberror_Security_limit_exceeded) {
        reportTooLarge(job_.fileName);
        throw CodecStop{};
    }
    if (error.code != heif_error_Ok)
        stopFor(error);
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(context_.get(), &handle);
    handle_.reset(handle);
    if (error.code != heif_error_Ok)
        stopFor(error);
    alpha_ = heif_image_handle_has_alpha_channel(handle_.get()) != 0;
    keepColorBox();
    readHeifMetadata(handle_.get(), metadata_);
    bits_ = heif_image_handle_get_luma_bits_per_pixel(handle_.get());
}

void HeifReader::keepColorBox() {
    ColorBox& box = job_.colorBox;
    if (const std::size_t bytes = heif_image_handle_get_raw_color_profile_size(handle_.get())) {
        metadata_.icc.resize(bytes);
        if (heif_image_handle_get_raw_color_profile(handle_.get(), metadata_.icc.data()).code != heif_error_Ok)
            metadata_.icc.clear();
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle_.get(), &nclx).code == heif_error_Ok && nclx) {
        box.hasNclx = true;
        box.primaries = nclx->color_primaries;
        box.transfer = nclx->transfer_characteristics;
        box.matrix = nclx->matrix_coefficients;
        box.fullRange = nclx->full_range_flag != 0;
        heif_nclx_color_profile_free(nclx);
    }
}

// The sides as stored (a quarter turn swaps them, which changes nothing here) must be within
// the limit, the file must be large enough for them and the block must fit the memory. The
// coded stream says its own size, which libheif checks against its limit only as it decodes:
// the limit becomes the declared longer side (padded), and since that bounds the decoded
// picture by a square of it, the file must be large enough for that square.
void HeifReader::checkPictureFits() {
    const int width = heif_image_handle_get_width(handle_.get());
    const int height = heif_image_handle_get_height(handle_.get());
    if (width < 1 || height < 1)
        stopNaming(kind_.unsupported, job_.fileName);
    if (sidesTooLarge(width, height)) {
        reportTooLarge(job_.fileName);
        throw CodecStop{};
    }
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    const std::uint64_t block = std::max(pictureBlockBytes(width, height, 24), pictureBlockBytes(height, width, 24));
    const int coded = std::min(kMaxSide, std::max(width, height) + kCodedPadding);
    const std::uint64_t square = std::uint64_t(coded) * std::uint64_t(coded);
    if (fileCannotHoldPicture(job_.in.size(), square / kPixelsPerByte, pictureBlockBytes(coded, coded, 24)))
        stopNaming(kind_.damaged, job_.fileName);
    heif_context_set_maximum_image_size_limit(context_.get(), coded);
    // The decoder's own planes and the interleaved result besides the image.
    const std::uint64_t decoded = pixels * (bits_ > 8 ? 8 : 4) * 3;
    if (!blockFitsMemory(block + decoded))
        stopWith(kNoMemory);
}

void HeifReader::decode() {
    HeifPointer<heif_decoding_options> options(heif_decoding_options_alloc());
    if (!options)
        stopWith(kNoMemory);
    options->ignore_transformations = 0;
    const bool deep = bits_ > 8;
    const heif_chroma chroma = deep ? (alpha_ ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha_ ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(handle_.get(), &decoded, heif_colorspace_RGB, chroma, options.get());
    decoded_.reset(decoded);
    // A coded picture larger than the declared one is a damaged file.
    if (error.code != heif_error_Ok && error.subcode == heif_suberror_Security_limit_exceeded)
        stopNaming(kind_.damaged, job_.fileName);
    if (error.code != heif_error_Ok)
        stopFor(error);
}

// Samples of the given depth, stored little-endian in 16 bits, to 8 bits with rounding.
std::uint8_t reduceDeep(const std::uint8_t* p, std::uint32_t max) {
    const std::uint32_t v = std::min<std::uint32_t>(max, std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8);
    return std::uint8_t((v * 255 + max / 2) / max);
}

void HeifReader::fill() {
    const int width = heif_image_get_width(decoded_.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded_.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded_.get(), heif_channel_interleaved, &stride);
    if (!plane || width < 1 || height < 1 || sidesTooLarge(width, height))
        stopNaming(kind_.damaged, job_.fileName);
    const bool created = image_.Create(width, height, true, nullptr, 0, 0);
    if (created)
        lock_.emplace(image_);
    if (!created || !*lock_)
        stopWith(kNoMemory);
    const int depth = heif_image_get_bits_per_pixel_range(decoded_.get(), heif_channel_interleaved);
    const std::uint32_t max = (std::uint32_t(1) << std::clamp(depth, 9, 16)) - 1;
    const int channels = alpha_ ? 4 : 3;
    const std::uint32_t background = blendBackground(engine_, image_);
    std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
    resetProgress();
    for (int y = 0; y < height; ++y) {
        if (!reportProgress(y, height))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        const std::uint8_t* in = plane + std::size_t(y) * std::size_t(stride);
        std::uint8_t* out = image_.RowPtr(y);
        if (bits_ <= 8 && !alpha_) {
            for (int x = 0; x < width; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            continue;
        }
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[std::size_t(x) * 4 + c] =
                    c == channels ? 255
                    : bits_ > 8   ? reduceDeep(in + (std::size_t(x) * channels + c) * 2, max)
                                  : in[std::size_t(x) * channels + c];
        blendRowRgba8(rgba.data(), out, width, background);
    }
}

// ---- Writing ----

heif_error writeToFile(heif_context*, const void* data, std::size_t size, void* userdata) {
    FileHandle& out = *static_cast<FileHandle*>(userdata);
    if (out.write(data, size) == size)
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    return heif_error{heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "write failed"};
}

void writeImage(const Engine& engine, FileJob& job, const DIBImage& image, const Kind& kind) {
    if (!heifLibraryPresent())
        stopWith(heifLibraryMissingText().c_str());
    if (!heif_have_encoder_for_format(kind.compression))
        stopWith(kind.compression == heif_compression_AV1 ? "This system's libheif has no AVIF encoder"
                                                          : "This system's libheif has no HEIC encoder");
    const int width = image.Width(), height = image.Height();
    if (width > kMaxSide || height > kMaxSide)
        stopWith(kTooLargeToWrite);
    HeifPointer<heif_context> context(heif_context_alloc());
    heif_encoder* encoder = nullptr;
    if (!context || heif_context_get_encoder_for_format(context.get(), kind.compression, &encoder).code != heif_error_Ok)
        stopWithWriteError(job);
    HeifPointer<heif_encoder> encoderGuard(encoder);
    const int quality = engine.settings ? int(engine.settings->HeifQuality()) : 90;
    heif_encoder_set_lossy_quality(encoder, quality);

    heif_image* picture = nullptr;
    if (heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture).code != heif_error_Ok)
        stopWith(kNoMemory);
    HeifPointer<heif_image> pictureGuard(picture);
    if (heif_image_add_plane(picture, heif_channel_interleaved, width, height, 8).code != heif_error_Ok)
        stopWith(kNoMemory);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    const RGBQuad* colors = image.ColorsPtr();
    const bool indexed = !image.IsTrueColor();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = image.RowPtr(y);
        std::uint8_t* out = plane + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x, out += 3) {
            if (indexed) {
                const RGBQuad& c = colors[in[x]];
                out[0] = c.red, out[1] = c.green, out[2] = c.blue;
            } else {
                out[0] = in[3 * x + 2], out[1] = in[3 * x + 1], out[2] = in[3 * x];
            }
        }
    }
    const ImageMetadata metadata = metadataForSave(image.Metadata(), width, height, keepMetadataMode(engine.settings));
    if (!metadata.icc.empty() &&
        heif_image_set_raw_color_profile(picture, "prof", metadata.icc.data(), metadata.icc.size()).code != heif_error_Ok)
        stopWith(kNoMemory);
    heif_image_handle* encoded = nullptr;
    if (heif_context_encode_image(context.get(), picture, encoder, nullptr, &encoded).code != heif_error_Ok)
        stopWith(kNoMemory);
    HeifPointer<heif_image_handle> encodedGuard(encoded);
    if (!addHeifMetadata(context.get(), encoded, metadata))
        stopWith(kNoMemory);
    heif_writer writer{1, writeToFile};
    if (heif_context_write(context.get(), &writer, &job.out).code != heif_error_Ok)
        stopWithWriteError(job);
}

// ---- The table's entries ----

ProbeAnswer probeBrand(FileJob& job, Brand wanted, bool wantSize) {
    if (!job.OpenForReading())
        return ProbeAnswer::CannotOpen;
    std::uint8_t head[kProbeBytes];
    const std::uint64_t got = job.in.read(head, sizeof head);
    if (brandOf(head, std::size_t(got)) != wanted) {
        job.in.close();
        return ProbeAnswer::No;
    }
    if (wantSize && heifLibraryPresent() && job.in.seek(0)) {
        HeifPointer<heif_context> context(heif_context_alloc());
        heif_image_handle* handle = nullptr;
        if (context)
            heif_context_set_maximum_image_size_limit(context.get(), kHeifSideLimit);
        if (context && heif_context_read_from_reader(context.get(), &kSourceReader, &job.in, nullptr).code == heif_error_Ok &&
            heif_context_get_primary_image_handle(context.get(), &handle).code == heif_error_Ok) {
            HeifPointer<heif_image_handle> guard(handle);
            const int width = heif_image_handle_get_width(handle), height = heif_image_handle_get_height(handle);
            job.probedWidth = width;
            job.probedHeight = height;
        }
    }
    job.in.close();
    return ProbeAnswer::Yes;
}

ProbeAnswer probeHeic(Engine&, FileJob& job, bool wantSize) { return probeBrand(job, Brand::Heic, wantSize); }
ProbeAnswer probeAvif(Engine&, FileJob& job, bool wantSize) { return probeBrand(job, Brand::Avif, wantSize); }

bool readHeic(Engine& engine, FileJob& job, DIBImage& image) { return HeifReader(engine, job, image, kHeic).read(); }
bool readAvif(Engine& engine, FileJob& job, DIBImage& image) { return HeifReader(engine, job, image, kAvif).read(); }

bool writeHeic(Engine& engine, FileJob& job, DIBImage& image) {
    return writeLockedImage(job, image, [&engine](FileJob& j, const DIBImage& i) { writeImage(engine, j, i, kHeic); });
}
bool writeAvif(Engine& engine, FileJob& job, DIBImage& image) {
    return writeLockedImage(job, image, [&engine](FileJob& j, const DIBImage& i) { writeImage(engine, j, i, kAvif); });
}

void abortHeif(Engine&, FileJob& job, DIBImage&) { closeJobFiles(job); }

bool canWriteHeic() { return heifLibraryPresent() && heif_have_encoder_for_format(heif_compression_HEVC) != 0; }
bool canWriteAvif() { return heifLibraryPresent() && heif_have_encoder_for_format(heif_compression_AV1) != 0; }

}  // namespace

const FormatCodec heicCodec{
    .probe = probeHeic, .read = readHeic, .write = writeHeic, .abort = abortHeif, .canWrite = canWriteHeic};
const FormatCodec avifCodec{
    .probe = probeAvif, .read = readAvif, .write = writeAvif, .abort = abortHeif, .canWrite = canWriteAvif};
