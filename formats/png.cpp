// PNG files through libspng: every colour type at every depth (1 to 16 bits), plain or
// interlaced (Adam7), with or without tRNS. Written as indexed (palette images) or 8-bit RGB,
// whose pixels formats/png_idat_writer.h compresses.
//
//   signature  8   89 50 4E 47 0D 0A 1A 0A
//   IHDR       4 length, "IHDR", width (4), height (4), bit depth, colour type,
//              compression, filter, interlace, CRC (4)
//
// What the image keeps of each kind:
//   indexed                 the palette image; tRNS alphas are laid on the background in the
//                           table itself, so the picture stays exact and small
//   grey, 1 to 8 bits       a palette image of 2^depth greys (tRNS: that entry is background)
//   grey, 16 bits           a palette image of 256 greys, each sample rounded to 8 bits
//   everything else         24 bits, alpha (or tRNS) laid on the background colour
// 16-bit grey with tRNS goes the last way, since its transparent value is one of 65536.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <spng.h>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/codec_stop.h"
#include "formats/decoded_pixels.h"
#include "formats/format_table.h"
#include "formats/locked_write.h"
#include "formats/metadata/metadata_for_save.h"
#include "formats/metadata/png_metadata.h"
#include "formats/picture_budget.h"
#include "formats/png_idat_writer.h"
#include "formats/png_color.h"
#include "formats/write_error.h"
#include "services/messages.h"
#include "services/progress.h"

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kIhdrEnd = 8 + 8 + 13;  // the signature, IHDR's length and type, its data

constexpr const char* kDamaged = "Corrupt or truncated PNG file";
constexpr const char* kUnsupported = "Invalid or unsupported PNG file";
constexpr const char* kNoMemory = "Not enough memory !";

// deflate never packs more than 1032 bytes into one, so fewer compressed bytes than
// that share of the rows cannot hold the picture.
constexpr std::uint64_t kDeflateMaxRatio = 1032;
// Bounds on what libspng keeps of one chunk and of all the kept chunks together; the pixel
// data streams through and is bounded by the picture budget instead.
constexpr std::size_t kChunkLimit = std::size_t(1) << 28;
constexpr std::size_t kChunkCacheLimit = std::size_t(64) << 20;

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngFree>;

enum class Kind { Indexed, GreyIndexed, Grey16Indexed, Rgb8, Rgba8, Rgba16 };

int channelsOf(int colorType) {
    switch (colorType) {
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;
    }
}

// Samples packed at depth (1, 2, 4 or 8 bits, first pixel in the high bits) to one byte each.
void unpackSamples(const std::uint8_t* in, std::uint8_t* out, int width, int depth) {
    if (depth == 8) {
        std::memcpy(out, in, std::size_t(width));
        return;
    }
    const int perByte = 8 / depth, mask = (1 << depth) - 1;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - depth * (x % perByte + 1);
        out[x] = std::uint8_t((in[x / perByte] >> shift) & mask);
    }
}

int readFromSource(spng_ctx*, void* user, void* to, std::size_t length) {
    ByteSource& in = *static_cast<ByteSource*>(user);
    return in.read(to, length) == length ? 0 : SPNG_IO_EOF;
}

int writeToFile(spng_ctx*, void* user, void* from, std::size_t length) {
    FileHandle& out = *static_cast<FileHandle*>(user);
    return out.write(from, length) == length ? 0 : SPNG_IO_ERROR;
}

// ---- Reading ----

class PngReader {
public:
    PngReader(Engine& engine, FileJob& job, DIBImage& image) : engine_(engine), job_(job), image_(image) {}

    bool read();

private:
    void openDecoder();
    void readHeader();
    void chooseKind();
    void buildColors();
    void checkPictureFits();
    void createImage();
    void decodeRows();
    void decodeInterlaced();
    void storeRow(const std::uint8_t* decoded, int y);
    void coverIndexesPastThePalette();
    void finish();

    int outputFormat() const {
        switch (kind_) {
        case Kind::Rgb8: return SPNG_FMT_RGB8;
        case Kind::Rgba8: return SPNG_FMT_RGBA8;
        case Kind::Rgba16: return SPNG_FMT_RGBA16;
        default: return SPNG_FMT_PNG;
        }
    }
    bool palettePicture() const { return kind_ == Kind::Indexed || kind_ == Kind::GreyIndexed || kind_ == Kind::Grey16Indexed; }

    Engine& engine_;
    FileJob& job_;
    DIBImage& image_;
    SpngContext ctx_;
    spng_ihdr ihdr_{};
    Kind kind_ = Kind::Rgb8;
    RGBQuad colors_[256] = {};
    int colorCount_ = 0;
    int transparentGrey_ = -1;  // the grey sample tRNS makes transparent
    int highestIndex_ = 0;      // of an indexed file's pixels
    std::uint32_t background_ = 0;
    std::size_t rowBytes_ = 0;  // one decoded row in the output format
    Block decoded_;
    std::optional<ImageLock> lock_;
    ImageMetadata metadata_;
    ImageOrigin color_;  // the file's colour, put on the image once it is complete
};

bool PngReader::read() {
    if (!job_.OpenForReading()) {
        showFileError("Cannot open", job_.fileName, job_.in.openError());
        return false;
    }
    background_ = blendBackground(engine_, image_);
    const bool ok = !runCodec([this] {
        openDecoder();
        readHeader();
        chooseKind();
        buildColors();
        checkPictureFits();
        createImage();
        if (ihdr_.interlace_method == SPNG_INTERLACE_ADAM7)
            decodeInterlaced();
        else
            decodeRows();
        coverIndexesPastThePalette();
        metadata_ = pngMetadataOf(ctx_.get());
        readPngColor(ctx_.get(), color_);
    });
    finish();
    if (ok && !applyReadingReduction(engine_, image_)) {
        reportNoMemory();
        return false;
    }
    if (ok) {
        image_.Metadata() = std::move(metadata_);
        image_.Origin().colorProfile = std::move(color_.colorProfile);
        image_.Origin().profileMadeFromChunks = color_.profileMadeFromChunks;
        image_.Origin().pixelsInProfile = true;
    }
    return ok;
}

void PngReader::finish() {
    lock_.reset();
    decoded_.Free();
    ctx_.reset();
    restoreTitle();
    job_.in.close();
}

void PngReader::openDecoder() {
    ctx_.reset(spng_ctx_new(0));
    if (!ctx_)
        stopWith(kNoMemory);
    spng_ctx* ctx = ctx_.get();
    spng_set_image_limits(ctx, kMaxSide, kMaxSide);
    spng_set_chunk_limits(ctx, kChunkLimit, kChunkCacheLimit);
    // A damaged text or colour chunk costs only that chunk; damage to the pixels stops the read.
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    if (spng_set_png_stream(ctx, readFromSource, &job_.in) != 0)
        stopWith(kNoMemory);
}

void PngReader::readHeader() {
    const int error = spng_get_ihdr(ctx_.get(), &ihdr_);
    if (error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT) {
        reportTooLarge(job_.fileName);  // sides above 32767 never become an image
        throw CodecStop{};
    }
    if (error == SPNG_IO_EOF || error == SPNG_IO_ERROR)
        stopNaming(kDamaged, job_.fileName);
    if (error != 0)
        stopNaming(kUnsupported, job_.fileName);
}

void PngReader::chooseKind() {
    spng_trns trns{};
    const bool hasTrns = spng_get_trns(ctx_.get(), &trns) == 0;
    switch (ihdr_.color_type) {
    case SPNG_COLOR_TYPE_INDEXED: kind_ = Kind::Indexed; break;
    case SPNG_COLOR_TYPE_GRAYSCALE:
        kind_ = ihdr_.bit_depth < 16 ? Kind::GreyIndexed : hasTrns ? Kind::Rgba16 : Kind::Grey16Indexed;
        break;
    case SPNG_COLOR_TYPE_TRUECOLOR:
        kind_ = ihdr_.bit_depth == 16 ? Kind::Rgba16 : hasTrns ? Kind::Rgba8 : Kind::Rgb8;
        break;
    default: kind_ = ihdr_.bit_depth == 16 ? Kind::Rgba16 : Kind::Rgba8; break;
    }
    if (kind_ == Kind::GreyIndexed && hasTrns && trns.gray < (1u << ihdr_.bit_depth))
        transparentGrey_ = int(trns.gray);
}

void PngReader::buildColors() {
    const std::uint32_t bgB = background_ & 0xFF, bgG = (background_ >> 8) & 0xFF, bgR = (background_ >> 16) & 0xFF;
    if (kind_ == Kind::GreyIndexed || kind_ == Kind::Grey16Indexed) {
        const int depth = kind_ == Kind::GreyIndexed ? ihdr_.bit_depth : 8;
        colorCount_ = 1 << depth;
        for (int i = 0; i < colorCount_; ++i) {
            const auto v = std::uint8_t(i * 255 / (colorCount_ - 1));
            colors_[i] = RGBQuad{v, v, v, 0};
        }
        if (transparentGrey_ >= 0)
            colors_[transparentGrey_] = RGBQuad{std::uint8_t(bgB), std::uint8_t(bgG), std::uint8_t(bgR), 0};
        return;
    }
    if (kind_ != Kind::Indexed)
        return;
    spng_plte plte{};
    if (spng_get_plte(ctx_.get(), &plte) != 0 || plte.n_entries == 0 || plte.n_entries > 256)
        stopNaming(kDamaged, job_.fileName);
    spng_trns trns{};
    const bool hasTrns = spng_get_trns(ctx_.get(), &trns) == 0;
    colorCount_ = int(plte.n_entries);
    for (int i = 0; i < colorCount_; ++i) {
        const spng_plte_entry& e = plte.entries[i];
        const std::uint32_t a = hasTrns && std::uint32_t(i) < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
        colors_[i] = RGBQuad{blend8(e.blue, a, bgB), blend8(e.green, a, bgG), blend8(e.red, a, bgR), 0};
    }
}

// The image block, and for an interlaced file the whole decoded picture, must fit the memory
// available; a file too short for its compressed rows is refused before either is taken.
void PngReader::checkPictureFits() {
    const std::uint64_t width = ihdr_.width, height = ihdr_.height;
    const int bits = channelsOf(ihdr_.color_type) * ihdr_.bit_depth;
    const std::uint64_t rawBytes = height * (1 + (width * std::uint64_t(bits) + 7) / 8);
    const std::uint64_t block = pictureBlockBytes(int(width), int(height), palettePicture() ? 8 : 24);
    const std::uint64_t size = job_.in.size();
    const std::uint64_t body = size > kIhdrEnd ? size - kIhdrEnd : 0;
    if (fileCannotHoldPicture(body, rawBytes / kDeflateMaxRatio, block))
        stopNaming(kDamaged, job_.fileName);
    std::size_t imageBytes = 0;
    if (spng_decoded_image_size(ctx_.get(), outputFormat(), &imageBytes) != 0)
        stopNaming(kUnsupported, job_.fileName);
    rowBytes_ = imageBytes / height;
    const bool interlaced = ihdr_.interlace_method == SPNG_INTERLACE_ADAM7;
    if (!blockFitsMemory(block + (interlaced ? imageBytes : rowBytes_)))
        stopWith(kNoMemory);
    decoded_ = Block::Allocate(interlaced ? imageBytes : rowBytes_);
    if (!decoded_)
        stopWith(kNoMemory);
}

void PngReader::createImage() {
    const int width = int(ihdr_.width), height = int(ihdr_.height);
    const bool created = palettePicture() ? image_.Create(width, height, false, colors_, colorCount_, 0)
                                          : image_.Create(width, height, true, nullptr, 0, 0);
    if (created)
        lock_.emplace(image_);
    if (!created || !*lock_)
        stopWith(kNoMemory);
}

void PngReader::storeRow(const std::uint8_t* decoded, int y) {
    std::uint8_t* out = image_.RowPtr(y);
    const int width = int(ihdr_.width);
    switch (kind_) {
    case Kind::Indexed:
        unpackSamples(decoded, out, width, ihdr_.bit_depth);
        if (colorCount_ < (1 << ihdr_.bit_depth))
            highestIndex_ = std::max<int>(highestIndex_, *std::max_element(out, out + width));
        break;
    case Kind::GreyIndexed: unpackSamples(decoded, out, width, ihdr_.bit_depth); break;
    case Kind::Grey16Indexed: {
        const auto* samples = reinterpret_cast<const std::uint16_t*>(decoded);
        for (int x = 0; x < width; ++x)
            out[x] = reduceSample16(samples[x]);
        break;
    }
    case Kind::Rgb8:
        for (int x = 0; x < width; ++x, decoded += 3, out += 3) {
            out[0] = decoded[2];
            out[1] = decoded[1];
            out[2] = decoded[0];
        }
        break;
    case Kind::Rgba8: blendRowRgba8(decoded, out, width, background_); break;
    case Kind::Rgba16: blendRowRgba16(reinterpret_cast<const std::uint16_t*>(decoded), out, width, background_); break;
    }
}

void PngReader::decodeRows() {
    const int decodeFlags = kind_ == Kind::Rgba8 || kind_ == Kind::Rgba16 ? SPNG_DECODE_TRNS : 0;
    if (spng_decode_image(ctx_.get(), nullptr, 0, outputFormat(), decodeFlags | SPNG_DECODE_PROGRESSIVE) != 0)
        stopNaming(kDamaged, job_.fileName);
    const int height = int(ihdr_.height);
    resetProgress();
    for (int y = 0; y < height; ++y) {
        if (!reportProgress(y, height))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        const int error = spng_decode_row(ctx_.get(), decoded_.data(), rowBytes_);
        if (error != 0 && error != SPNG_EOI)
            stopNaming(kDamaged, job_.fileName);
        storeRow(decoded_.data(), y);
    }
}

// An interlaced picture is complete only after its last pass: decoded whole, then stored.
void PngReader::decodeInterlaced() {
    const int decodeFlags = kind_ == Kind::Rgba8 || kind_ == Kind::Rgba16 ? SPNG_DECODE_TRNS : 0;
    const int height = int(ihdr_.height);
    if (spng_decode_image(ctx_.get(), decoded_.data(), rowBytes_ * std::size_t(height), outputFormat(), decodeFlags) != 0)
        stopNaming(kDamaged, job_.fileName);
    resetProgress();
    for (int y = 0; y < height; ++y) {
        if (!reportProgress(y, height))
            throw CodecStop{};
        storeRow(decoded_.data() + rowBytes_ * std::size_t(y), y);
    }
}

// Pixels whose index lies past a short PLTE show black, the colour area's empty entries; the
// table then counts up to them, so that a save keeps them black instead of folding the index.
void PngReader::coverIndexesPastThePalette() {
    if (kind_ != Kind::Indexed || highestIndex_ < colorCount_)
        return;
    BitmapInfoHeader& h = *image_.HeaderPtr();
    h.biClrUsed = h.biClrImportant = std::uint32_t(highestIndex_ + 1);
}

// ---- Writing ----

// The depth an indexed file needs for count colours.
int indexDepth(int count) { return count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8; }

void packIndices(const std::uint8_t* in, std::uint8_t* out, int width, int depth) {
    if (depth == 8) {
        std::memcpy(out, in, std::size_t(width));
        return;
    }
    const int perByte = 8 / depth;
    std::memset(out, 0, std::size_t((width + perByte - 1) / perByte));
    for (int x = 0; x < width; ++x)
        out[x / perByte] |= std::uint8_t((in[x] & ((1 << depth) - 1)) << (8 - depth * (x % perByte + 1)));
}

// Palette rows stay unfiltered and with libspng's zlib: on them libdeflate's level 6 misses
// long matches that zlib finds, and a palette file could grow several times.
void writePaletteRows(FileJob& job, const DIBImage& image, spng_ctx* ctx, int depth) {
    if (spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0)
        stopWithWriteError(job);
    const int width = image.Width(), height = image.Height();
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(depth) + 7) / 8;
    std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[rowBytes]);
    if (!row)
        stopWith(kNoMemory);
    resetProgress();
    for (int y = 0; y < height; ++y) {
        if (!reportProgress(y, height))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        packIndices(image.RowPtr(y), row.get(), width, depth);
        const int error = spng_encode_row(ctx, row.get(), rowBytes);
        if (error != 0 && error != SPNG_EOI)
            stopWithWriteError(job);
    }
}

// libspng writes the signature and the chunks before the pixels; the true-colour pixels and
// IEND are written here, since libdeflate compresses them in a third of zlib's time.
void writeTrueColorRows(FileJob& job, const DIBImage& image, spng_ctx* ctx) {
    if (spng_encode_chunks(ctx) != 0)
        stopWithWriteError(job);
    const int width = image.Width(), height = image.Height();
    PngIdatWriter idat(width, height);
    if (!idat.ready())
        stopWith(kNoMemory);
    resetProgress();
    for (int y = 0; y < height; ++y) {
        if (!reportProgress(y, height))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        const std::uint8_t* in = image.RowPtr(y);
        std::uint8_t* to = idat.row();
        for (int x = 0; x < width; ++x, in += 3, to += 3) {
            to[0] = in[2];
            to[1] = in[1];
            to[2] = in[0];
        }
        switch (idat.addRow(job.out)) {
        case PngIdatWriter::Result::Written: break;
        case PngIdatWriter::Result::WriteFailed: stopWithWriteError(job);
        case PngIdatWriter::Result::NoMemory: stopWith(kNoMemory);
        }
    }
    if (!writePngChunk(job.out, "IEND", nullptr, 0))
        stopWithWriteError(job);
}

void writeImage(Engine& engine, FileJob& job, const DIBImage& image) {
    SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx)
        stopWith(kNoMemory);
    const int width = image.Width(), height = image.Height(), colors = image.NumColors();
    const bool indexed = colors > 0;
    const int depth = indexed ? indexDepth(colors) : 8;
    spng_ihdr ihdr{};
    ihdr.width = std::uint32_t(width);
    ihdr.height = std::uint32_t(height);
    ihdr.bit_depth = std::uint8_t(depth);
    ihdr.color_type = indexed ? SPNG_COLOR_TYPE_INDEXED : SPNG_COLOR_TYPE_TRUECOLOR;
    if (spng_set_png_stream(ctx.get(), writeToFile, &job.out) != 0 || spng_set_ihdr(ctx.get(), &ihdr) != 0)
        stopWithWriteError(job);
    if (indexed) {
        spng_plte plte{};
        plte.n_entries = std::uint32_t(colors);
        const RGBQuad* table = image.ColorsPtr();
        for (int i = 0; i < colors; ++i)
            plte.entries[i] = spng_plte_entry{table[i].red, table[i].green, table[i].blue, 255};
        if (spng_set_plte(ctx.get(), &plte) != 0)
            stopWithWriteError(job);
    }
    // libspng keeps pointers to the texts until the image is encoded.
    const ImageMetadata metadata = metadataForSave(image.Metadata(), width, height, keepMetadataMode(engine.settings));
    if (!setPngMetadata(ctx.get(), metadata))
        stopWithWriteError(job);
    if (indexed)
        writePaletteRows(job, image, ctx.get(), depth);
    else
        writeTrueColorRows(job, image, ctx.get());
}

ProbeAnswer probePng(Engine&, FileJob& job, bool wantSize) {
    if (!job.OpenForReading())
        return ProbeAnswer::CannotOpen;
    std::uint8_t head[kIhdrEnd];
    const std::uint64_t got = job.in.read(head, wantSize ? sizeof head : sizeof kSignature);
    job.in.close();
    if (got < sizeof kSignature || std::memcmp(head, kSignature, sizeof kSignature) != 0)
        return ProbeAnswer::No;
    if (wantSize && got == sizeof head && std::memcmp(head + 12, "IHDR", 4) == 0) {
        auto be32 = [](const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; };
        const std::uint32_t width = be32(head + 16), height = be32(head + 20);
        // PNG sides are below 2^31: they are told as they are, even those the reader refuses.
        job.probedWidth = int(std::min<std::uint32_t>(width, INT32_MAX));
        job.probedHeight = int(std::min<std::uint32_t>(height, INT32_MAX));
    }
    return ProbeAnswer::Yes;
}

bool readPng(Engine& engine, FileJob& job, DIBImage& image) {
    PngReader reader(engine, job, image);
    return reader.read();
}

bool writePng(Engine& engine, FileJob& job, DIBImage& image) {
    return writeLockedImage(job, image, [&engine](FileJob& j, const DIBImage& i) { writeImage(engine, j, i); });
}

void abortPng(Engine&, FileJob& job, DIBImage&) { closeJobFiles(job); }

}  // namespace

const FormatCodec pngCodec{.probe = probePng, .read = readPng, .write = writePng, .abort = abortPng};
