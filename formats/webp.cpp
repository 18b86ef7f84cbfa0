// WebP files through libwebp: lossy (VP8) and lossless (VP8L) pictures, with or without
// alpha, in the simple or the extended (VP8X) layout; of an animation the first frame as
// libwebp's animation decoder composes it (the window plays the rest).
// Written lossless, so a save never loses a pixel.
//
//   offset  size  field
//   0       4     "RIFF"
//   4       4     bytes after this field, little-endian
//   8       4     "WEBP"
//   12      4     first chunk: "VP8 ", "VP8L" or "VP8X", then its length and data
//
// Transparent pixels are laid on the background colour (decoded_pixels.h).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/codec_stop.h"
#include "formats/decoded_pixels.h"
#include "formats/format_table.h"
#include "formats/locked_write.h"
#include "formats/metadata/metadata_for_save.h"
#include "formats/metadata/webp_metadata.h"
#include "formats/picture_budget.h"
#include "formats/whole_input.h"
#include "formats/write_error.h"
#include "services/messages.h"
#include "services/progress.h"

namespace {

constexpr std::size_t kSignatureBytes = 12;
// Enough of the file for the size of any layout: an extended file's canvas size comes first.
constexpr std::size_t kProbeBytes = 64;

constexpr const char* kDamaged = "Corrupt or truncated WebP file";
constexpr const char* kUnsupported = "Invalid or unsupported WebP file";
constexpr const char* kNoMemory = "Not enough memory !";
constexpr const char* kTooLargeToWrite = "Image too large for a WebP file (16383 pixels a side at most)";

bool hasSignature(const std::uint8_t* p, std::uint64_t got) {
    return got >= kSignatureBytes && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WEBP", 4) == 0;
}

[[noreturn]] void stopForStatus(VP8StatusCode status, const std::string& fileName) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: stopWith(kNoMemory);
    case VP8_STATUS_UNSUPPORTED_FEATURE:
    case VP8_STATUS_INVALID_PARAM: stopNaming(kUnsupported, fileName);
    default: stopNaming(kDamaged, fileName);
    }
}

// ---- Reading ----

class WebPReader {
public:
    WebPReader(Engine& engine, FileJob& job, DIBImage& image) : engine_(engine), job_(job), image_(image) {}

    bool read();

private:
    void takeBytes();
    void readFeatures();
    void checkPictureFits();
    void decodeOpaque();
    void decodeWithAlpha();
    void decodeFirstFrame();
    void layOnBackground();
    void finish();
    void takeColorProfile();

    Engine& engine_;
    FileJob& job_;
    DIBImage& image_;
    std::vector<std::uint8_t> profile_;  // the ICCP chunk's
    Block fileBytes_;  // the whole file, when it is read from a file
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    WebPDecoderConfig config_{};
    Block decoded_;  // red, green, blue, alpha rows of a picture with alpha
    std::optional<ImageLock> lock_;
    ImageMetadata metadata_;
};

bool WebPReader::read() {
    if (!job_.OpenForReading()) {
        showFileError("Cannot open", job_.fileName, job_.in.openError());
        return false;
    }
    const bool ok = !runCodec([this] {
        if (!WebPInitDecoderConfig(&config_))
            stopNaming(kUnsupported, job_.fileName);  // a library of another interface version
        takeBytes();
        readFeatures();
        takeColorProfile();
        checkPictureFits();
        if (config_.input.has_animation)
            decodeFirstFrame();
        else if (config_.input.has_alpha)
            decodeWithAlpha();
        else
            decodeOpaque();
        metadata_ = webpMetadataOf(data_, size_);
    });
    finish();
    if (ok && !applyReadingReduction(engine_, image_)) {
        reportNoMemory();
        return false;
    }
    if (ok) {
        image_.Metadata() = std::move(metadata_);
        image_.Origin().colorProfile = std::move(profile_);
        image_.Origin().pixelsInProfile = true;
    }
    return ok;
}

// An extended file's chunks after the RIFF header, each its four-letter name, its size (little
// end first) and its data padded to an even length; the ICCP chunk holds the profile.
void WebPReader::takeColorProfile() {
    constexpr std::size_t kRiffHeader = 12, kChunkHeader = 8;
    std::size_t at = kRiffHeader;
    while (at + kChunkHeader <= size_) {
        const std::uint8_t* chunk = data_ + at;
        const std::size_t length = std::size_t(chunk[4]) | std::size_t(chunk[5]) << 8 | std::size_t(chunk[6]) << 16 |
                                   std::size_t(chunk[7]) << 24;
        if (length > size_ - at - kChunkHeader)
            return;
        if (std::memcmp(chunk, "ICCP", 4) == 0) {
            profile_.assign(chunk + kChunkHeader, chunk + kChunkHeader + length);
            return;
        }
        at += kChunkHeader + length + (length & 1);
    }
}

void WebPReader::finish() {
    WebPFreeDecBuffer(&config_.output);
    lock_.reset();
    decoded_.Free();
    fileBytes_.Free();
    restoreTitle();
    job_.in.close();
}

// libwebp decodes from memory; a RIFF file holds at most 4 GiB.
void WebPReader::takeBytes() {
    if (!takeWholeInput(job_.in, (std::uint64_t(1) << 32) + 8, fileBytes_, data_, size_))
        stopWith(kNoMemory);
}

void WebPReader::readFeatures() {
    const VP8StatusCode status = WebPGetFeatures(data_, size_, &config_.input);
    if (status != VP8_STATUS_OK)
        stopForStatus(status, job_.fileName);
    const int width = config_.input.width, height = config_.input.height;
    if (width < 1 || height < 1)
        stopNaming(kUnsupported, job_.fileName);
    if (sidesTooLarge(width, height)) {
        reportTooLarge(job_.fileName);
        throw CodecStop{};
    }
}

// A WebP picture may be a few bytes however large it is, so only memory bounds it: the image
// block and, with alpha, the decoded rows must fit what the system has available.
void WebPReader::checkPictureFits() {
    const int width = config_.input.width, height = config_.input.height;
    const std::uint64_t block = pictureBlockBytes(width, height, 24);
    const bool withAlpha = config_.input.has_alpha || config_.input.has_animation;
    const std::uint64_t rgba = withAlpha ? std::uint64_t(width) * std::uint64_t(height) * 4 : 0;
    if (!blockFitsMemory(block + rgba))
        stopWith(kNoMemory);
    const bool created = image_.Create(width, height, true, nullptr, 0, 0);
    if (created)
        lock_.emplace(image_);
    if (!created || !*lock_)
        stopWith(kNoMemory);
    if (rgba && !(decoded_ = Block::Allocate(rgba)))
        stopWith(kNoMemory);
}

// Straight into the image's rows: blue, green, red, bottom row first.
void WebPReader::decodeOpaque() {
    WebPDecBuffer& out = config_.output;
    out.colorspace = MODE_BGR;
    out.is_external_memory = 1;
    out.u.RGBA.rgba = image_.BitsPtr();
    out.u.RGBA.stride = int(image_.RowBytes());
    out.u.RGBA.size = std::size_t(image_.ImageBytes());
    config_.options.flip = 1;
    const VP8StatusCode status = WebPDecode(data_, size_, &config_);
    if (status != VP8_STATUS_OK)
        stopForStatus(status, job_.fileName);
}

void WebPReader::decodeWithAlpha() {
    const int width = config_.input.width, height = config_.input.height;
    WebPDecBuffer& out = config_.output;
    out.colorspace = MODE_RGBA;
    out.is_external_memory = 1;
    out.u.RGBA.rgba = decoded_.data();
    out.u.RGBA.stride = width * 4;
    out.u.RGBA.size = decoded_.size();
    const VP8StatusCode status = WebPDecode(data_, size_, &config_);
    if (status != VP8_STATUS_OK)
        stopForStatus(status, job_.fileName);
    layOnBackground();
}

// The animation decoder composes the first frame on its canvas (the picture's size).
void WebPReader::decodeFirstFrame() {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        stopNaming(kUnsupported, job_.fileName);
    options.color_mode = MODE_RGBA;
    const WebPData data{data_, size_};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    std::uint8_t* pixels = nullptr;
    int end = 0;
    const bool decoded = decoder && WebPAnimDecoderGetNext(decoder, &pixels, &end);
    if (decoded)
        std::memcpy(decoded_.data(), pixels, decoded_.size());
    WebPAnimDecoderDelete(decoder);
    if (!decoded)
        stopNaming(kDamaged, job_.fileName);
    layOnBackground();
}

void WebPReader::layOnBackground() {
    const int width = config_.input.width, height = config_.input.height;
    const std::uint32_t background = blendBackground(engine_, image_);
    resetProgress();
    for (int y = 0; y < height; ++y) {
        if (!reportProgress(y, height))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        blendRowRgba8(decoded_.data() + std::size_t(y) * std::size_t(width) * 4, image_.RowPtr(y), width, background);
    }
}

// ---- Writing ----

struct WebPPictureGuard {
    WebPPicture picture;
    ~WebPPictureGuard() { WebPPictureFree(&picture); }
};

int writeToFile(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
    FileHandle& out = *static_cast<FileHandle*>(picture->custom_ptr);
    return out.write(data, size) == size ? 1 : 0;
}

int reportEncoding(int percent, const WebPPicture*) { return reportProgress(percent, 100) ? 1 : 0; }

void fillArgb(const DIBImage& image, WebPPicture& picture) {
    const int width = image.Width(), height = image.Height();
    const RGBQuad* table = image.ColorsPtr();
    const bool indexed = !image.IsTrueColor();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = image.RowPtr(y);
        std::uint32_t* out = picture.argb + std::size_t(y) * std::size_t(picture.argb_stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t b, g, r;
            if (indexed) {
                const RGBQuad& c = table[in[x]];
                b = c.blue, g = c.green, r = c.red;
            } else {
                b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
            }
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}

// The encoder's output kept in memory, for the muxer to add the metadata to.
struct MemoryOutput {
    WebPMemoryWriter writer;
    MemoryOutput() { WebPMemoryWriterInit(&writer); }
    ~MemoryOutput() { WebPMemoryWriterClear(&writer); }
};

void writeImage(Engine& engine, FileJob& job, const DIBImage& image) {
    // A lossless file may declare 16384 a side, but the encoder writes 16383 at most.
    if (image.Width() > WEBP_MAX_DIMENSION || image.Height() > WEBP_MAX_DIMENSION)
        stopWith(kTooLargeToWrite);
    WebPConfig config;
    WebPPictureGuard guard;
    WebPPicture& picture = guard.picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        stopWithWriteError(job);
    config.lossless = 1;
    config.exact = 1;
    picture.use_argb = 1;
    picture.width = image.Width();
    picture.height = image.Height();
    if (!WebPPictureAlloc(&picture))
        stopWith(kNoMemory);
    fillArgb(image, picture);
    const ImageMetadata metadata =
        metadataForSave(image.Metadata(), image.Width(), image.Height(), keepMetadataMode(engine.settings));
    const bool withMetadata = webpHasPlaceFor(metadata);
    MemoryOutput memory;
    if (withMetadata) {
        picture.writer = WebPMemoryWrite;
        picture.custom_ptr = &memory.writer;
    } else {
        picture.writer = writeToFile;
        picture.custom_ptr = &job.out;
    }
    picture.progress_hook = reportEncoding;
    resetProgress();
    if (WebPEncode(&config, &picture)) {
        if (!withMetadata)
            return;
        const std::vector<std::uint8_t> file = webpWithMetadata(memory.writer.mem, memory.writer.size, metadata);
        if (file.empty() || job.out.write(file.data(), file.size()) != file.size())
            stopWithWriteError(job);
        return;
    }
    switch (picture.error_code) {
    case VP8_ENC_ERROR_USER_ABORT: throw CodecStop{};  // cancelled: the abort routine has closed the file
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: stopWith(kNoMemory);
    default: stopWithWriteError(job);
    }
}

ProbeAnswer probeWebP(Engine&, FileJob& job, bool wantSize) {
    if (!job.OpenForReading())
        return ProbeAnswer::CannotOpen;
    std::uint8_t head[kProbeBytes];
    const std::uint64_t got = job.in.read(head, wantSize ? sizeof head : kSignatureBytes);
    job.in.close();
    if (!hasSignature(head, got))
        return ProbeAnswer::No;
    int width = 0, height = 0;
    if (wantSize && WebPGetInfo(head, std::size_t(got), &width, &height)) {
        job.probedWidth = width;
        job.probedHeight = height;
    }
    return ProbeAnswer::Yes;
}

bool readWebP(Engine& engine, FileJob& job, DIBImage& image) {
    WebPReader reader(engine, job, image);
    return reader.read();
}

bool writeWebP(Engine& engine, FileJob& job, DIBImage& image) {
    return writeLockedImage(job, image, [&engine](FileJob& j, const DIBImage& i) { writeImage(engine, j, i); });
}

void abortWebP(Engine&, FileJob& job, DIBImage&) { closeJobFiles(job); }

}  // namespace

const FormatCodec webpCodec{.probe = probeWebP, .read = readWebP, .write = writeWebP, .abort = abortWebP};
