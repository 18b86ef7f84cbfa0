// JPEG XL files through libjxl: lossless and lossy, with or without alpha; of an animation the
// first frame as shown (composed). The picture comes in 8-bit samples of the file's own colour
// space, as djxl gives them, turned as the file says; alpha is laid on the background colour
// as for PNG. The profile of those samples goes with the image's metadata, with the Exif and
// XMP boxes; a save writes them back as the KeepMetadata option asks.
//
//   codestream  FF 0A, then the size header
//   container   00 00 00 0C "JXL " 0D 0A 87 0A, then boxes (ftyp "jxl ", jxlc or jxlp...)
//
// Written lossless when JxlLossless is 1 (the default), else lossy at the distance the JPEG
// quality option maps to, as cjxl maps its quality: q >= 30: 0.1 + (100 - q) * 0.09, below:
// 6.4 + 2.5^((30 - q) / 5) / 6.25. A picture still as read from a JPEG file is written as that
// file's own coded data recompressed (with what rebuilds the JPEG byte for byte), so nothing
// of it is lost and djxl gives the JPEG back, its own metadata segments included.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>
#include <memory>
#include <optional>
#include <vector>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "core/image_origin.h"
#include "formats/codec_stop.h"
#include "formats/decoded_pixels.h"
#include "formats/dispatch.h"
#include "formats/exif_orientation.h"
#include "formats/format_table.h"
#include "formats/locked_write.h"
#include "formats/metadata/jxl_metadata.h"
#include "formats/metadata/metadata_for_save.h"
#include "formats/picture_budget.h"
#include "formats/whole_input.h"
#include "formats/write_error.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"
// Last: the libjxl calls go through the functions bound on first use.
#include "formats/jxl_calls.h"

namespace {

constexpr const char* kDamaged = "Corrupt or truncated JPEG XL file";
constexpr const char* kUnsupported = "Invalid or unsupported JPEG XL file";
constexpr const char* kNoMemory = "Not enough memory !";

// A frame is coded in groups of 256 x 256 pixels and may be upsampled eight times each way,
// so a file of fewer bytes than one for every 2^21 pixels it declares holds no such picture.
constexpr std::uint64_t kPixelsPerByte = std::uint64_t(1) << 21;
constexpr std::size_t kSignatureBytes = 12;

struct JxlFree {
    void operator()(JxlDecoder* p) const { JxlDecoderDestroy(p); }
    void operator()(JxlEncoder* p) const { JxlEncoderDestroy(p); }
};
struct RunnerFree {
    void operator()(void* p) const { JxlThreadParallelRunnerDestroy(p); }
};
// One worker a core, as libjxl's own tools run.
void* makeRunner() { return JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()); }
using Runner = std::unique_ptr<void, RunnerFree>;

bool hasSignature(const std::uint8_t* p, std::size_t got) {
    if (!mayStartJxl(p, got))
        return false;
    if (!jxlLibraryPresent())
        return true;  // the read says why it cannot go on
    const JxlSignature kind = JxlSignatureCheck(p, got);
    return kind == JXL_SIG_CODESTREAM || kind == JXL_SIG_CONTAINER;
}

// ---- Reading ----

class JxlReader {
public:
    JxlReader(Engine& engine, FileJob& job, DIBImage& image) : engine_(engine), job_(job), image_(image) {}

    bool read();

private:
    void takeBytes();
    void decode();
    void checkPictureFits(const JxlBasicInfo& info);
    void fill();

    Engine& engine_;
    FileJob& job_;
    DIBImage& image_;
    Block fileBytes_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::unique_ptr<JxlDecoder, JxlFree> decoder_;
    Runner runner_;
    int width_ = 0, height_ = 0;
    Block decoded_;  // red, green, blue, alpha rows
    std::optional<ImageLock> lock_;
    ImageMetadata metadata_;  // the colour profile, the image's once it is read
    bool meantAsSrgb_ = false;
};

bool JxlReader::read() {
    if (!job_.OpenForReading()) {
        showFileError("Cannot open", job_.fileName, job_.in.openError());
        return false;
    }
    const bool ok = !runCodec([this] {
        if (!jxlLibraryPresent())
            stopWith(jxlLibraryMissingText().c_str());
        takeBytes();
        decode();
        fill();
    });
    lock_.reset();
    decoder_.reset();
    runner_.reset();
    decoded_.Free();
    fileBytes_.Free();
    restoreTitle();
    job_.in.close();
    if (ok && !applyReadingReduction(engine_, image_)) {
        reportNoMemory();
        return false;
    }
    if (ok) {
        // The profile of the data, when it is not sRGB's, is what the colour step converts by.
        if (!meantAsSrgb_) {
            image_.Origin().colorProfile = metadata_.icc;
            image_.Origin().pixelsInProfile = !metadata_.icc.empty();
        }
        image_.Metadata() = std::move(metadata_);
    }
    return ok;
}

// libjxl decodes from memory.
void JxlReader::takeBytes() {
    if (!takeWholeInput(job_.in, UINT64_MAX, fileBytes_, data_, size_))
        stopWith(kNoMemory);
}

void JxlReader::checkPictureFits(const JxlBasicInfo& info) {
    if (info.xsize < 1 || info.ysize < 1)
        stopNaming(kUnsupported, job_.fileName);
    if (sidesTooLarge(info.xsize, info.ysize)) {
        reportTooLarge(job_.fileName);
        throw CodecStop{};
    }
    width_ = int(info.xsize);
    height_ = int(info.ysize);
    const std::uint64_t pixels = std::uint64_t(width_) * std::uint64_t(height_);
    const std::uint64_t block = pictureBlockBytes(width_, height_, 24);
    if (fileCannotHoldPicture(size_, pixels / kPixelsPerByte, block))
        stopNaming(kDamaged, job_.fileName);
    // The decoder holds a frame of floating-point samples besides the 8-bit result.
    if (!blockFitsMemory(block + pixels * 4 + pixels * 16))
        stopWith(kNoMemory);
    if (!(decoded_ = Block::Allocate(pixels * 4)))
        stopWith(kNoMemory);
}

void JxlReader::decode() {
    decoder_.reset(JxlDecoderCreate(nullptr));
    runner_.reset(makeRunner());
    if (!decoder_ || !runner_ ||
        JxlDecoderSetParallelRunner(decoder_.get(), JxlThreadParallelRunner, runner_.get()) != JXL_DEC_SUCCESS ||
        JxlDecoderSubscribeEvents(decoder_.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder_.get(), data_, size_) != JXL_DEC_SUCCESS)
        stopWith(kNoMemory);
    JxlDecoderCloseInput(decoder_.get());
    readJxlMetadata(data_, size_, metadata_);
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    resetProgress();
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder_.get());
        switch (status) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(decoder_.get(), &info) != JXL_DEC_SUCCESS)
                stopNaming(kDamaged, job_.fileName);
            checkPictureFits(info);
            break;
        }
        case JXL_DEC_COLOR_ENCODING: {
            // The profile of the pixels as they are handed over, unless they are plain sRGB,
            // which a file says without one.
            JxlColorEncoding coded;
            const bool encoded = JxlDecoderGetColorAsEncodedProfile(decoder_.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                                                    &coded) == JXL_DEC_SUCCESS;
            const bool srgbRgb = encoded && coded.color_space == JXL_COLOR_SPACE_RGB &&
                                 coded.white_point == JXL_WHITE_POINT_D65 && coded.primaries == JXL_PRIMARIES_SRGB;
            if (srgbRgb && coded.transfer_function == JXL_TRANSFER_FUNCTION_SRGB)
                break;
            // A gamma of 1/2.2 with sRGB's primaries (what cjxl makes of a PNG's usual gAMA) is
            // meant as sRGB, as the PNG reader takes it: kept with the metadata, not converted.
            meantAsSrgb_ = srgbRgb && coded.transfer_function == JXL_TRANSFER_FUNCTION_GAMMA &&
                           std::fabs(coded.gamma - 0.45455) < 0.005;
            std::size_t bytes = 0;
            std::vector<std::uint8_t>& icc = metadata_.icc;
            if (JxlDecoderGetICCProfileSize(decoder_.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &bytes) ==
                    JXL_DEC_SUCCESS &&
                bytes > 0 && bytes < (std::size_t(1) << 24)) {
                icc.resize(bytes);
                if (JxlDecoderGetColorAsICCProfile(decoder_.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(),
                                                   bytes) != JXL_DEC_SUCCESS)
                    icc.clear();
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            std::size_t bytes = 0;
            if (JxlDecoderImageOutBufferSize(decoder_.get(), &format, &bytes) != JXL_DEC_SUCCESS ||
                bytes != decoded_.size() ||
                JxlDecoderSetImageOutBuffer(decoder_.get(), &format, decoded_.data(), bytes) != JXL_DEC_SUCCESS)
                stopNaming(kDamaged, job_.fileName);
            break;
        }
        case JXL_DEC_FULL_IMAGE: return;  // the first frame is all that is shown
        case JXL_DEC_NEED_MORE_INPUT:
        case JXL_DEC_ERROR: stopNaming(kDamaged, job_.fileName);
        case JXL_DEC_SUCCESS: stopNaming(kDamaged, job_.fileName);  // ended before any frame
        default: break;
        }
        if (!reportProgress(0, 1))
            throw CodecStop{};
    }
}

void JxlReader::fill() {
    const bool created = image_.Create(width_, height_, true, nullptr, 0, 0);
    if (created)
        lock_.emplace(image_);
    if (!created || !*lock_)
        stopWith(kNoMemory);
    const std::uint32_t background = blendBackground(engine_, image_);
    for (int y = 0; y < height_; ++y) {
        if (!reportProgress(y, height_))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        blendRowRgba8(decoded_.data() + std::size_t(y) * std::size_t(width_) * 4, image_.RowPtr(y), width_, background);
    }
}

// ---- Writing ----

// cjxl's quality scale, which the JPEG quality option takes here.
float distanceForQuality(int quality) {
    if (quality >= 30)
        return 0.1f + float(100 - quality) * 0.09f;
    return 6.4f + float(std::pow(2.5, (30 - quality) / 5.0)) / 6.25f;
}

// The JPEG file's bytes when the image is still the whole picture read from it, in colour,
// unchanged and unturned; null otherwise.
std::shared_ptr<const std::vector<std::uint8_t>> sourceJpegOf(const DIBImage& image) {
    return jpegSourceAsRead(image) ? image.Origin().jpeg.bytes : nullptr;
}

void fillRgb(const DIBImage& image, std::vector<std::uint8_t>& rgb) {
    const int width = image.Width(), height = image.Height();
    const RGBQuad* colors = image.ColorsPtr();
    const bool indexed = !image.IsTrueColor();
    rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = image.RowPtr(y);
        std::uint8_t* out = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x, out += 3) {
            if (indexed) {
                const RGBQuad& c = colors[in[x]];
                out[0] = c.red, out[1] = c.green, out[2] = c.blue;
            } else {
                out[0] = in[3 * x + 2], out[1] = in[3 * x + 1], out[2] = in[3 * x];
            }
        }
    }
}

void writeImage(Engine& engine, FileJob& job, const DIBImage& image) {
    if (!jxlLibraryPresent())
        stopWith(jxlLibraryMissingText().c_str());
    std::unique_ptr<JxlEncoder, JxlFree> encoder(JxlEncoderCreate(nullptr));
    Runner runner(makeRunner());
    if (!encoder || !runner ||
        JxlEncoderSetParallelRunner(encoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_ENC_SUCCESS)
        stopWith(kNoMemory);
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    if (!settings)
        stopWith(kNoMemory);

    const auto jpeg = sourceJpegOf(image);
    std::vector<std::uint8_t> rgb;
    bool added = false;
    if (jpeg) {
        added = JxlEncoderStoreJPEGMetadata(encoder.get(), JXL_TRUE) == JXL_ENC_SUCCESS &&
                JxlEncoderAddJPEGFrame(settings, jpeg->data(), jpeg->size()) == JXL_ENC_SUCCESS;
        if (!added) {  // a JPEG libjxl cannot recompress is written from its pixels instead
            encoder.reset(JxlEncoderCreate(nullptr));
            if (!encoder ||
                JxlEncoderSetParallelRunner(encoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_ENC_SUCCESS ||
                !(settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr)))
                stopWith(kNoMemory);
        }
    }
    if (!added) {
        const bool lossless = !engine.settings || engine.settings->JxlLossless() != 0;
        JxlBasicInfo info;
        JxlEncoderInitBasicInfo(&info);
        info.xsize = std::uint32_t(image.Width());
        info.ysize = std::uint32_t(image.Height());
        info.bits_per_sample = 8;
        info.num_color_channels = 3;
        info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
        const ImageMetadata metadata =
            metadataForSave(image.Metadata(), image.Width(), image.Height(), keepMetadataMode(engine.settings));
        // A lossy frame is coded in the encoder's own colour space, which a profile cannot name.
        const bool withProfile = lossless && !metadata.icc.empty();
        JxlColorEncoding color;
        JxlColorEncodingSetToSRGB(&color, JXL_FALSE);
        if (JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS)
            stopWith(kNoMemory);
        // libjxl takes only a profile it can read; with any other the picture is saved as sRGB.
        const bool profileSet =
            withProfile && JxlEncoderSetICCProfile(encoder.get(), metadata.icc.data(), metadata.icc.size()) == JXL_ENC_SUCCESS;
        if ((!profileSet && JxlEncoderSetColorEncoding(encoder.get(), &color) != JXL_ENC_SUCCESS) ||
            !addJxlMetadata(encoder.get(), metadata))
            stopWith(kNoMemory);
        if (lossless) {
            JxlEncoderSetFrameLossless(settings, JXL_TRUE);
        } else {
            const int quality = engine.settings ? int(engine.settings->JpegQuality()) : 75;
            JxlEncoderSetFrameDistance(settings, distanceForQuality(quality));
        }
        fillRgb(image, rgb);
        const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        if (JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size()) != JXL_ENC_SUCCESS)
            stopWith(kNoMemory);
    }
    JxlEncoderCloseInput(encoder.get());

    std::vector<std::uint8_t> out(std::size_t(1) << 16);
    resetProgress();
    for (;;) {
        std::uint8_t* next = out.data();
        std::size_t room = out.size();
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &room);
        const std::size_t made = out.size() - room;
        if (made && job.out.write(out.data(), made) != made)
            stopWithWriteError(job);
        if (status == JXL_ENC_SUCCESS)
            return;
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            stopWith(kNoMemory);
        if (!reportProgress(0, 1))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
    }
}

// ---- The table's entries ----

ProbeAnswer probeJxl(Engine&, FileJob& job, bool wantSize) {
    if (!job.OpenForReading())
        return ProbeAnswer::CannotOpen;
    std::uint8_t head[4096];
    const std::uint64_t got = job.in.read(head, wantSize ? sizeof head : kSignatureBytes);
    job.in.close();
    if (!hasSignature(head, std::size_t(got)))
        return ProbeAnswer::No;
    if (wantSize && jxlLibraryPresent()) {
        std::unique_ptr<JxlDecoder, JxlFree> decoder(JxlDecoderCreate(nullptr));
        JxlBasicInfo info;
        if (decoder && JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) == JXL_DEC_SUCCESS &&
            JxlDecoderSetInput(decoder.get(), head, std::size_t(got)) == JXL_DEC_SUCCESS &&
            JxlDecoderProcessInput(decoder.get()) == JXL_DEC_BASIC_INFO &&
            JxlDecoderGetBasicInfo(decoder.get(), &info) == JXL_DEC_SUCCESS) {
            job.probedWidth = int(std::min<std::uint32_t>(info.xsize, INT32_MAX));
            job.probedHeight = int(std::min<std::uint32_t>(info.ysize, INT32_MAX));
        }
    }
    return ProbeAnswer::Yes;
}

bool readJxl(Engine& engine, FileJob& job, DIBImage& image) { return JxlReader(engine, job, image).read(); }

bool writeJxl(Engine& engine, FileJob& job, DIBImage& image) {
    return writeLockedImage(job, image, [&engine](FileJob& j, const DIBImage& i) { writeImage(engine, j, i); });
}

void abortJxl(Engine&, FileJob& job, DIBImage&) { closeJobFiles(job); }

}  // namespace

const FormatCodec jxlCodec{.probe = probeJxl, .read = readJxl, .write = writeJxl, .abort = abortJxl};
