// TIFF files through libtiff: strips or tiles, 1 to 16 bits a sample, bilevel, grey, palette,
// RGB, RGB with alpha, CMYK and YCbCr, uncompressed or PackBits, LZW, Deflate or JPEG, either
// byte order. libtiff's RGBA interface turns every kind into 8-bit red, green, blue and alpha
// (16-bit samples rounded); CMYK is the plain inversion (255 - C) * (255 - K) / 255. The
// Orientation tag is applied after decoding. A file of several pages opens the page asked
// for, the first by default. Written as Deflate-compressed 8-bit RGB, or 8-bit palette.
//
//   offset  size  field
//   0       2     "II" (little-endian) or "MM" (big-endian)
//   2       2     42 (classic) or 43 (BigTIFF), in that order
//   4       4/8   offset of the first directory
//
// Alpha is laid on the background colour as for PNG (decoded_pixels.h); an associated
// (premultiplied) alpha adds (255 - a) * bg / 255 to the stored colour. The ICC profile, the
// XMP packet, IPTC and the camera's tags go with the image's metadata, and a save writes them
// back as the KeepMetadata option asks; the colour step converts by the profile, except a CMYK
// one, whose inks the plain inversion has already left.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tiffio.h>
#include <vector>

#include "core/dibimage.h"
#include "core/image_origin.h"
#include "core/image_lock.h"
#include "formats/codec_stop.h"
#include "formats/decoded_pixels.h"
#include "formats/exif_orientation.h"
#include "formats/format_table.h"
#include "formats/locked_write.h"
#include "formats/metadata/metadata_for_save.h"
#include "formats/metadata/tiff_metadata.h"
#include "formats/picture_budget.h"
#include "formats/tiff_io.h"
#include "formats/write_error.h"
#include "services/messages.h"
#include "services/progress.h"

namespace {

constexpr const char* kDamaged = "Corrupt or truncated TIFF file";
constexpr const char* kUnsupported = "Invalid or unsupported TIFF file";
constexpr const char* kNoMemory = "Not enough memory !";

// Decoded rows are taken a band at a time: whole strips or tile rows, about this many bytes.
constexpr std::uint64_t kBandBytes = std::uint64_t(4) << 20;

bool hasSignature(const std::uint8_t* p, std::uint64_t got) {
    if (got < 4)
        return false;
    return (p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0) ||
           (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43));
}

// How many raw bytes one stored byte may stand for at most, by compression: PackBits repeats a
// byte 128 times for two, deflate packs 1032 into one and a hostile LZW stream can repeat a
// 4,094-byte string for every 12-bit code; a fax page can code a blank row in one bit.
std::uint64_t rawBytesPerStoredByte(std::uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 0;  // bounded by rows instead
    default: return 4096;
    }
}

// ---- Reading ----

class TiffReader {
public:
    TiffReader(Engine& engine, FileJob& job, DIBImage& image) : engine_(engine), job_(job), image_(image) {}
    ~TiffReader() { endRgba(); }

    bool read();

private:
    void open();
    void choosePage();
    void checkPictureFits();
    void beginRgba();
    void decodeBands();
    void endRgba();
    void finish();
    [[noreturn]] void stopDamaged() const { stopNaming(messages_.anyError ? kDamaged : kUnsupported, job_.fileName); }

    Engine& engine_;
    FileJob& job_;
    DIBImage& image_;
    TiffMessages messages_;
    TiffHandle tif_;
    int width_ = 0, height_ = 0;
    std::uint32_t bandRows_ = 0;
    int orientation_ = ORIENTATION_TOPLEFT;
    bool cmyk_ = false;  // inks the RGBA interface inverted
    bool premultiplied_ = false;
    TIFFRGBAImage rgba_{};
    bool rgbaBegun_ = false;
    Block raster_;
    std::optional<ImageLock> lock_;
    ImageMetadata metadata_;  // the colour profile and XMP, the image's once it is read
};

bool TiffReader::read() {
    if (!job_.OpenForReading()) {
        showFileError("Cannot open", job_.fileName, job_.in.openError());
        return false;
    }
    const bool ok = !runCodec([this] {
        open();
        choosePage();
        checkPictureFits();
        beginRgba();
        decodeBands();
    });
    finish();
    if (!ok)
        return false;
    if (!applyExifOrientation(image_, orientation_) || !applyReadingReduction(engine_, image_)) {
        reportNoMemory();
        return false;
    }
    metadata_.turnedOnRead = orientation_ != ORIENTATION_TOPLEFT;
    ImageOrigin& origin = image_.Origin();
    origin.colorProfile = metadata_.icc;
    origin.pixelsInProfile = !cmyk_;
    image_.Metadata() = std::move(metadata_);
    return true;
}

void TiffReader::finish() {
    endRgba();
    lock_.reset();
    raster_.Free();
    tif_.reset();
    restoreTitle();
    job_.in.close();
}

void TiffReader::endRgba() {
    if (rgbaBegun_)
        TIFFRGBAImageEnd(&rgba_);
    rgbaBegun_ = false;
}

void TiffReader::open() {
    tif_ = openTiffForReading(job_.in, messages_);
    if (!tif_)
        stopDamaged();
}

void TiffReader::choosePage() {
    const int pages = int(TIFFNumberOfDirectories(tif_.get()));
    job_.pageCount = std::max(pages, 1);
    if (job_.page < 0 || job_.page >= job_.pageCount) {
        showWarning("The TIFF file has %d page%s; there is no page %d", job_.pageCount, job_.pageCount == 1 ? "" : "s",
                    job_.page + 1);
        throw CodecStop{};
    }
    if (job_.page > 0 && !TIFFSetDirectory(tif_.get(), tdir_t(job_.page)))
        stopDamaged();
}

// The picture must fit the sides and the memory, and the coded blocks the file declares must
// be in the file and large enough for the pixels they hold.
void TiffReader::checkPictureFits() {
    TIFF* tif = tif_.get();
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (width < 1 || height < 1)
        stopNaming(kUnsupported, job_.fileName);
    if (sidesTooLarge(width, height)) {
        reportTooLarge(job_.fileName);
        throw CodecStop{};
    }
    width_ = int(width);
    height_ = int(height);

    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const std::uint32_t blocks = TIFFNumberOfStrips(tif);  // strips or tiles
    std::uint64_t stored = 0;
    for (std::uint32_t i = 0; i < blocks; ++i) {
        int failed = 0;
        stored += TIFFGetStrileByteCountWithErr(tif, i, &failed);
        if (failed)
            stopDamaged();
    }
    const std::uint64_t fileBytes = job_.in.size();
    const std::uint64_t raw = TIFFIsTiled(tif) ? std::uint64_t(TIFFTileSize64(tif)) * blocks
                                               : std::uint64_t(TIFFStripSize64(tif)) * blocks;
    const std::uint64_t ratio = rawBytesPerStoredByte(compression);
    const std::uint64_t least = ratio ? raw / ratio : height / 8;
    const std::uint64_t block = pictureBlockBytes(width_, height_, 24);
    if (fileCannotHoldPicture(std::min(stored, fileBytes), least, block))
        stopNaming(kDamaged, job_.fileName);

    if (TIFFIsTiled(tif)) {
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &bandRows_);
    } else {
        bandRows_ = height;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &bandRows_);
    }
    bandRows_ = std::clamp<std::uint32_t>(bandRows_, 1, height);
    // Whole strips or tile rows, as many as make up a band.
    const std::uint64_t rowBytes = std::uint64_t(width) * 4;
    const std::uint64_t units = std::max<std::uint64_t>(1, kBandBytes / (rowBytes * bandRows_));
    bandRows_ = std::uint32_t(std::min<std::uint64_t>(height, units * bandRows_));

    const std::uint64_t rasterBytes = rowBytes * bandRows_;
    if (!blockFitsMemory(block + rasterBytes))
        stopWith(kNoMemory);
    const bool created = image_.Create(width_, height_, true, nullptr, 0, 0);
    if (created)
        lock_.emplace(image_);
    if (!created || !*lock_ || !(raster_ = Block::Allocate(rasterBytes)))
        stopWith(kNoMemory);
}

void TiffReader::beginRgba() {
    TIFF* tif = tif_.get();
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    orientation_ = orientation >= 1 && orientation <= 8 ? orientation : ORIENTATION_TOPLEFT;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    cmyk_ = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_SEPARATED;
    std::uint32_t iccBytes = 0;
    const std::uint8_t* icc = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccBytes, &icc) && icc)
        metadata_.icc.assign(icc, icc + iccBytes);
    std::uint32_t xmpBytes = 0;
    const char* xmp = nullptr;
    if (TIFFGetField(tif, TIFFTAG_XMLPACKET, &xmpBytes, &xmp) && xmp)
        metadata_.xmp.assign(xmp, xmpBytes);
    readTiffMetadata(tif, job_.in, job_.fileName, metadata_);

    // Unassociated alpha is declared associated, so that libtiff hands it over unchanged and
    // the colour is laid on the background in one rounding, as for PNG.
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0) {
        premultiplied_ = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
        if (extraKinds[0] == EXTRASAMPLE_UNASSALPHA) {
            std::vector<std::uint16_t> kinds(extraKinds, extraKinds + extraCount);
            kinds[0] = EXTRASAMPLE_ASSOCALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, extraCount, kinds.data());
        }
    }

    char why[1024] = "";
    if (!TIFFRGBAImageOK(tif, why) || !TIFFRGBAImageBegin(&rgba_, tif, 1, why))
        stopNaming(messages_.anyError && std::strstr(why, "Sorry") == nullptr ? kDamaged : kUnsupported, job_.fileName);
    rgbaBegun_ = true;
    // Rows come as stored, top first; the orientation is applied to the whole picture.
    rgba_.req_orientation = ORIENTATION_TOPLEFT;
    rgba_.orientation = ORIENTATION_TOPLEFT;
}

void TiffReader::decodeBands() {
    const std::uint32_t background = blendBackground(engine_, image_);
    const std::uint32_t bgB = background & 0xFF, bgG = (background >> 8) & 0xFF, bgR = (background >> 16) & 0xFF;
    auto* raster = reinterpret_cast<std::uint32_t*>(raster_.data());
    resetProgress();
    for (int y = 0; y < height_; y += int(bandRows_)) {
        if (!reportProgress(y, height_))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        const std::uint32_t rows = std::min<std::uint32_t>(bandRows_, std::uint32_t(height_ - y));
        rgba_.row_offset = int(y);
        rgba_.col_offset = 0;
        if (!TIFFRGBAImageGet(&rgba_, raster, std::uint32_t(width_), rows))
            stopDamaged();
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* in = raster + std::size_t(r) * std::size_t(width_);
            std::uint8_t* out = image_.RowPtr(y + int(r));
            if (!premultiplied_) {
                blendRowRgba8(reinterpret_cast<const std::uint8_t*>(in), out, width_, background);
                continue;
            }
            for (int x = 0; x < width_; ++x, out += 3) {
                const std::uint32_t p = in[x], rest = 255 - TIFFGetA(p);
                out[0] = std::uint8_t(std::min<std::uint32_t>(255, TIFFGetB(p) + (rest * bgB + 127) / 255));
                out[1] = std::uint8_t(std::min<std::uint32_t>(255, TIFFGetG(p) + (rest * bgG + 127) / 255));
                out[2] = std::uint8_t(std::min<std::uint32_t>(255, TIFFGetR(p) + (rest * bgR + 127) / 255));
            }
        }
    }
}

// ---- Writing ----

void writeRgb(TIFF* tif, const DIBImage& image) {
    const int width = image.Width(), height = image.Height();
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    resetProgress();
    for (int y = 0; y < height; ++y) {
        if (!reportProgress(y, height))
            throw CodecStop{};
        const std::uint8_t* in = image.RowPtr(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = in[3 * x + 2];
            row[3 * x + 1] = in[3 * x + 1];
            row[3 * x + 2] = in[3 * x];
        }
        if (TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) < 0)
            stopWith(kNoMemory);
    }
}

void writePalette(TIFF* tif, const DIBImage& image) {
    const int width = image.Width(), height = image.Height();
    std::uint16_t red[256] = {}, green[256] = {}, blue[256] = {};
    const RGBQuad* colors = image.ColorsPtr();
    for (int i = 0; i < std::min(image.NumColors(), 256); ++i) {
        red[i] = std::uint16_t(colors[i].red * 257);
        green[i] = std::uint16_t(colors[i].green * 257);
        blue[i] = std::uint16_t(colors[i].blue * 257);
    }
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    resetProgress();
    for (int y = 0; y < height; ++y) {
        if (!reportProgress(y, height))
            throw CodecStop{};
        std::memcpy(row.data(), image.RowPtr(y), row.size());
        if (TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) < 0)
            stopWith(kNoMemory);
    }
}

void writeImage(const Engine& engine, FileJob& job, const DIBImage& image) {
    const ImageMetadata metadata =
        metadataForSave(image.Metadata(), image.Width(), image.Height(), keepMetadataMode(engine.settings));
    TiffMemoryFile file;
    TiffMessages messages;
    {
        TiffHandle tif = openTiffForWriting(file, messages);
        if (!tif)
            stopWith(kNoMemory);
        TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, std::uint32_t(image.Width()));
        TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, std::uint32_t(image.Height()));
        TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        setTiffMetadataTags(tif.get(), metadata);
        if (image.IsTrueColor())
            writeRgb(tif.get(), image);
        else
            writePalette(tif.get(), image);
        if (!TIFFWriteDirectory(tif.get()) || messages.anyError)
            stopWith(kNoMemory);
    }
    if (!addTiffExif(file.bytes, metadata.exif))
        showWarning("Metadata that could not be brought up to date is left out (%s)", "EXIF");
    if (job.out.write(file.bytes.data(), file.bytes.size()) != file.bytes.size())
        stopWithWriteError(job);
}

// ---- The table's entries ----

ProbeAnswer probeTiff(Engine&, FileJob& job, bool wantSize) {
    if (!job.OpenForReading())
        return ProbeAnswer::CannotOpen;
    std::uint8_t head[4];
    const std::uint64_t got = job.in.read(head, sizeof head);
    if (!hasSignature(head, got)) {
        job.in.close();
        return ProbeAnswer::No;
    }
    if (wantSize && job.in.seek(0)) {
        TiffMessages messages;
        if (TiffHandle tif = openTiffForReading(job.in, messages)) {
            std::uint32_t width = 0, height = 0;
            TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
            job.probedWidth = int(std::min<std::uint32_t>(width, INT32_MAX));
            job.probedHeight = int(std::min<std::uint32_t>(height, INT32_MAX));
            job.pageCount = int(TIFFNumberOfDirectories(tif.get()));
        }
    }
    job.in.close();
    return ProbeAnswer::Yes;
}

bool readTiff(Engine& engine, FileJob& job, DIBImage& image) {
    TiffReader reader(engine, job, image);
    return reader.read();
}

bool writeTiff(Engine& engine, FileJob& job, DIBImage& image) {
    return writeLockedImage(job, image, [&engine](FileJob& j, const DIBImage& i) { writeImage(engine, j, i); });
}

void abortTiff(Engine&, FileJob& job, DIBImage&) { closeJobFiles(job); }

}  // namespace

const FormatCodec tiffCodec{.probe = probeTiff, .read = readTiff, .write = writeTiff, .abort = abortTiff};
