// Windows and OS/2 bitmap files.
//
//   offset  size  field
//   0       2     type "BM"
//   2       4     file size
//   6       4     reserved
//   10      4     offset of the pixel rows
//   14      40    Windows information header (4-byte colour entries), or
//   14      52-124 the same, grown: colour masks at 54, then colour-space fields (ignored), or
//   14      64    OS/2 2.x header: the 40 bytes and fields of its own (ignored), or
//   14      12    OS/2 core header: size, width, height, planes, bits (2 bytes each but size)
//   54      12-16 colour masks after a 40-byte header whose compression is 3 (or 6, with alpha)
//
// Rows are stored bottom row first, each padded to 4 bytes; 1-bit pixels most significant
// bit first, 4-bit pixels high nibble first, 24-bit pixels blue, green, red; 16- and 32-bit
// pixels as the masks say (5-5-5 and 8-8-8 without them). 4- and 8-bit rows may be run-length
// encoded instead. The image keeps 8 or 24 bits, so other depths are widened as they are read.

#include <algorithm>
#include <cstdlib>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/bmp_pixels.h"
#include "formats/bmp_reduce.h"
#include "formats/format_table.h"
#include "formats/image_format.h"
#include "formats/byte_reader.h"
#include "formats/codec_stop.h"
#include "formats/picture_budget.h"
#include "formats/write_error.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kCoreHeaderBytes = 12;
constexpr int kOs2ColorTableOffset = kFileHeaderBytes + kCoreHeaderBytes;
constexpr int kOs2V2HeaderBytes = 64;
constexpr int kLargestHeaderBytes = 124;

enum BmpCompression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// The header sizes of the Windows versions that followed the 40-byte one, and OS/2 2.x.
bool knownHeaderSize(std::uint32_t size) {
    return size == kInfoHeaderBytes || size == 52 || size == 56 || size == kOs2V2HeaderBytes || size == 108 ||
           size == kLargestHeaderBytes;
}

#pragma pack(push, 1)
struct BitmapFileHeader {
    std::uint8_t type[2];
    std::uint32_t fileSize;
    std::uint16_t reserved1;
    std::uint16_t reserved2;
    std::uint32_t pixelOffset;
};
struct BitmapCoreHeader {
    std::uint32_t size;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
};
#pragma pack(pop)
static_assert(sizeof(BitmapFileHeader) == kFileHeaderBytes);
static_assert(sizeof(BitmapCoreHeader) == kCoreHeaderBytes);

class BmpReader {
public:
    BmpReader(Engine& engine, FileJob& job, DIBImage& image)
        : engine_(engine), job_(job), image_(image), file_(job.in) {}

    bool read();

private:
    void fail(const char* format, bool keepImage = false) {
        showWarning(format, job_.fileName.c_str());
        throw CodecStop{keepImage};
    }
    void failShort(bool keepImage = false) { fail("Short file: %s", keepImage); }
    void failMemory() {
        reportNoMemory();
        throw CodecStop{false};
    }
    void readExactly(void* to, std::uint64_t bytes, bool keepImage = false) {
        if (file_.read(to, bytes) != bytes)
            failShort(keepImage);
    }
    BitmapInfoHeader& header() { return *reinterpret_cast<BitmapInfoHeader*>(image_.Handle().data()); }
    std::uint8_t* colors() { return image_.Handle().data() + kInfoHeaderBytes; }
    std::uint8_t* bits() { return image_.Handle().data() + kInfoHeaderBytes + kColorAreaBytes; }
    // Stored row i of the image (bottom row first), whatever order the file keeps.
    std::uint8_t* storedRow(int fileRow, std::uint64_t rowBytes) {
        int row = topDown_ ? height_ - 1 - fileRow : fileRow;
        return bits() + std::uint64_t(row) * rowBytes;
    }

    void readHeaders();
    void checkDepthAndCompression(std::uint32_t headerSize);
    void readMasks(const std::uint8_t* header, std::uint32_t headerSize);
    void readPaletteFile();
    void readTrueColorFile();
    void readWideTrueColorFile();
    bool startTrueColor(std::uint64_t rowBytes, const WideRows* wide);
    void growBlock(std::uint64_t imageBytes) {
        if (imageBytes > (std::uint64_t(1) << 36) || !image_.Handle().Resize(kInfoHeaderBytes + kColorAreaBytes + imageBytes))
            failMemory();
    }
    void reverseRowsIfTopDown(std::uint64_t rowBytes);
    void checkPictureFits(int imageBits);

    Engine& engine_;
    FileJob& job_;
    DIBImage& image_;
    ByteSource& file_;
    std::uint32_t pixelOffset_ = 0;
    std::uint32_t colorTableOffset_ = 0;
    std::uint32_t compression_ = kRgb;
    BitFields fields_;
    bool os2_ = false;
    bool topDown_ = false;
    int width_ = 0, height_ = 0, fileBits_ = 0;
};

bool BmpReader::read() {
    if (!job_.OpenForReading())
        return false;
    const std::optional<CodecStop> stop = runCodec([this] {
        readHeaders();
        if (fileBits_ == 24)
            readTrueColorFile();
        else if (fileBits_ == 16 || fileBits_ == 32)
            readWideTrueColorFile();
        else
            readPaletteFile();
    });
    file_.close();
    job_.FreeRowBuffer();
    if (stop && !stop->keepImage)
        image_.Handle().Free();
    return !stop;
}

void BmpReader::readHeaders() {
    BitmapFileHeader fh;
    readExactly(&fh, sizeof fh);
    if (fh.type[0] != 'B' || fh.type[1] != 'M')
        fail("Not a BITMAP file:\n\n%s");
    image_.SetFormat(WindowsBmp);
    pixelOffset_ = fh.pixelOffset;

    image_.Handle() = Block::Allocate(kInfoHeaderBytes);
    if (!image_.Handle())
        failMemory();
    // The size word tells how much header follows; a core header is only 12 bytes, so a
    // small OS/2 file is not taken for a short one.
    std::uint8_t raw[kLargestHeaderBytes];
    readExactly(raw, 4);
    const std::uint32_t size = ByteReader(raw, 4).le32();
    if (size != kCoreHeaderBytes && !knownHeaderSize(size))
        fail("Not a MS Windows or OS/2 Bitmap file:\n\n%s");
    readExactly(raw + 4, size - 4);
    BitmapInfoHeader& h = header();
    if (size == kCoreHeaderBytes) {
        BitmapCoreHeader core;
        std::memcpy(&core, raw, sizeof core);
        os2_ = true;
        image_.SetFormat(Os2Bmp);
        h = BitmapInfoHeader{};
        h.biSize = kInfoHeaderBytes;
        h.biWidth = core.width;
        h.biHeight = core.height;
        h.biPlanes = core.planes;
        h.biBitCount = core.bitCount;
        h.biSizeImage = std::uint32_t(strideFor(core.width, core.bitCount) * core.height);
        h.biClrUsed = h.biClrImportant = core.bitCount <= 8 && core.bitCount > 0 ? (1u << std::min<int>(core.bitCount, 8)) : 0;
        if (core.bitCount != 1 && core.bitCount != 4 && core.bitCount != 8)
            h.biClrUsed = h.biClrImportant = 0;
        colorTableOffset_ = kOs2ColorTableOffset;
        // The core header knows none of the later depths.
        if (core.bitCount == 16 || core.bitCount == 32)
            fail("Only 24, 8, 4, or 1 bit bitmaps are supported:\n\n%s");
        checkDepthAndCompression(size);
    } else {
        std::memcpy(&h, raw, sizeof h);
        compression_ = h.biCompression;
        checkDepthAndCompression(size);
        readMasks(raw, size);
        // The image keeps the plain 40-byte header; the rest of a larger one is not needed.
        h.biSize = kInfoHeaderBytes;
        h.biCompression = kRgb;
    }

    // A negative height keeps the top row first in the file; the image stores it bottom first.
    std::int64_t height = h.biHeight;
    topDown_ = height < 0;
    if (topDown_)
        height = -height;
    if (h.biWidth <= 0 || height == 0)
        fail("Not a MS Windows or OS/2 Bitmap file:\n\n%s");
    if (sidesTooLarge(h.biWidth, height)) {
        reportTooLarge(job_.fileName);
        throw CodecStop{false};
    }
    width_ = h.biWidth;
    height_ = int(height);
    h.biHeight = height_;
    fileBits_ = h.biBitCount;
    if (fileBits_ == 16 || fileBits_ == 32)
        h.biBitCount = 24;
}

void BmpReader::checkDepthAndCompression(std::uint32_t headerSize) {
    const int bits = header().biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        fail("Only 24, 8, 4, or 1 bit bitmaps are supported:\n\n%s");
    // OS/2 2.x numbers its compressions 3 and 4 otherwise (Huffman, 24-bit runs): neither is read.
    const bool os2v2 = headerSize == kOs2V2HeaderBytes;
    const bool fits = compression_ == kRgb || (compression_ == kRle8 && bits == 8) ||
                      (compression_ == kRle4 && bits == 4) ||
                      (!os2v2 && (compression_ == kBitFields || compression_ == kAlphaBitFields) &&
                       (bits == 16 || bits == 32));
    if (!fits)
        fail("Compressed Bitmap files are not supported:\n\n%s");
}

// The masks sit in a larger header, or just after a 40-byte one; the colour table follows them.
void BmpReader::readMasks(const std::uint8_t* raw, std::uint32_t headerSize) {
    colorTableOffset_ = kFileHeaderBytes + headerSize;
    fields_ = BitFields::standard(header().biBitCount);
    if (compression_ != kBitFields && compression_ != kAlphaBitFields)
        return;
    std::uint8_t masks[12];
    if (headerSize >= kInfoHeaderBytes + 12) {
        std::memcpy(masks, raw + kInfoHeaderBytes, 12);
    } else {
        readExactly(masks, 12);
        colorTableOffset_ += compression_ == kAlphaBitFields ? 16 : 12;
    }
    ByteReader m(masks, 12);
    fields_.red = m.le32();
    fields_.green = m.le32();
    fields_.blue = m.le32();
    if (!fields_.usable())
        fail("Not a MS Windows or OS/2 Bitmap file:\n\n%s");
}

// The rows of the file follow the pixel offset; a file far too short for them is refused
// before the image is allocated, as is an image larger than the memory available.
void BmpReader::checkPictureFits(int imageBits) {
    const std::uint64_t block = pictureBlockBytes(width_, height_, imageBits);
    // A run-length pair codes at most 255 pixels; the jumps and the end code that skip pixels
    // do not make a large picture out of a few bytes of a real file.
    const bool runLength = compression_ == kRle8 || compression_ == kRle4;
    const std::uint64_t pixels = std::uint64_t(width_) * std::uint64_t(height_);
    const std::uint64_t least = runLength ? (pixels + 254) / 255 * 2 : strideFor(width_, fileBits_) * std::uint64_t(height_);
    const std::uint64_t size = file_.size();
    if (fileCannotHoldPicture(size > pixelOffset_ ? size - pixelOffset_ : 0, least, block))
        failShort();
    if (!blockFitsMemory(block))
        failMemory();
}

void BmpReader::readPaletteFile() {
    checkPictureFits(8);
    BitmapInfoHeader& h = header();
    const std::uint32_t maxColors = 1u << fileBits_;
    if (h.biClrUsed == 0 || h.biClrUsed > maxColors)
        h.biClrUsed = maxColors;
    h.biClrImportant = h.biClrUsed;
    h.biBitCount = 8;
    const std::uint64_t rowBytes = strideFor(width_, 8);
    h.biSizeImage = std::uint32_t(rowBytes * height_);
    const int colorCount = int(h.biClrUsed);
    growBlock(rowBytes * height_);

    if (!file_.seek(colorTableOffset_))
        failShort();
    if (os2_) {
        std::uint8_t entries[256 * 3];
        readExactly(entries, std::uint64_t(colorCount) * 3);
        for (int i = 0; i < colorCount; ++i) {
            std::memcpy(colors() + 4 * i, entries + 3 * i, 3);
            colors()[4 * i + 3] = 0;
        }
    } else {
        readExactly(colors(), std::uint64_t(colorCount) * 4);
    }
    if (!file_.seek(pixelOffset_))
        failShort();

    const bool toWindowsColors = engine_.settings && engine_.settings->UseSysPalette();
    if (compression_ == kRle8 || compression_ == kRle4) {
        std::memset(bits(), 0, rowBytes * height_);
        if (!decodeBmpRle(file_, fileBits_, width_, height_, bits(), rowBytes, topDown_))
            failShort();
    } else if (fileBits_ == 8) {
        readExactly(bits(), rowBytes * height_);
        reverseRowsIfTopDown(rowBytes);
    } else {
        const std::uint64_t fileRowBytes = strideFor(width_, fileBits_);
        if (!job_.AllocRowBuffer(int(fileRowBytes), false))
            failMemory();
        const std::int32_t total = toWindowsColors ? 2 * height_ : height_;
        resetProgress();
        for (int row = 0; row < height_; ++row) {
            if (!reportProgress(row, total))
                throw CodecStop{true};  // cancelled: the abort routine has freed what it must
            readExactly(job_.RowBuffer(), fileRowBytes);
            std::uint8_t* out = storedRow(row, rowBytes);
            const std::uint8_t* in = job_.RowBuffer();
            if (fileBits_ == 1) {
                for (int j = 0; j < width_; ++j)
                    out[j] = (in[j >> 3] >> (7 - (j & 7))) & 1;
            } else {
                for (int j = 0; j < width_; ++j)
                    out[j] = (j & 1) ? (in[j >> 1] & 0x0F) : (in[j >> 1] >> 4);
            }
        }
        job_.FreeRowBuffer();
    }
    if (toWindowsColors && colorCount > 1)
        if (!mapBitmapToWindowsColors(engine_, image_, fileBits_ == 8 ? 0 : height_, fileBits_ == 8 ? height_ : 2 * height_))
            throw CodecStop{true};
}

void BmpReader::readTrueColorFile() {
    const Settings* settings = engine_.settings;
    checkPictureFits(settings && (settings->UseSysPalette() || settings->NeedQuantizeRead()) ? 8 : 24);
    const std::uint64_t rowBytes = strideFor(width_, 24);
    if (startTrueColor(rowBytes, nullptr))
        return;
    readExactly(bits(), rowBytes * height_);
    reverseRowsIfTopDown(rowBytes);
}

// The header of a 24-bit image and its pixel area made; true when the palette or quantizing on
// read has had the reduced reader take the whole picture instead.
bool BmpReader::startTrueColor(std::uint64_t rowBytes, const WideRows* wide) {
    BitmapInfoHeader& h = header();
    h.biClrUsed = h.biClrImportant = 0;
    h.biSizeImage = std::uint32_t(rowBytes * height_);
    if (!file_.seek(pixelOffset_))
        failShort();
    const Settings* s = engine_.settings;
    if (s && (s->UseSysPalette() || s->NeedQuantizeRead())) {
        if (!readReducedTrueColorBitmap(engine_, job_, image_, pixelOffset_, topDown_, wide))
            throw CodecStop{true};
        return true;
    }
    growBlock(rowBytes * height_);
    return false;
}

// 16- and 32-bit rows, widened to the image's 24 bits one row at a time.
void BmpReader::readWideTrueColorFile() {
    const std::uint64_t rowBytes = strideFor(width_, 24);
    const WideRows wide{fileBits_, &fields_};
    if (startTrueColor(rowBytes, &wide))
        return;
    const std::uint64_t fileRowBytes = strideFor(width_, fileBits_);
    if (!job_.AllocRowBuffer(int(fileRowBytes), false))
        failMemory();
    resetProgress();
    for (int row = 0; row < height_; ++row) {
        if (!reportProgress(row, height_))
            throw CodecStop{true};
        readExactly(job_.RowBuffer(), fileRowBytes);
        fields_.unpackRow(job_.RowBuffer(), fileBits_, width_, storedRow(row, rowBytes));
    }
    job_.FreeRowBuffer();
}

void BmpReader::reverseRowsIfTopDown(std::uint64_t rowBytes) {
    if (!topDown_)
        return;
    if (!job_.AllocRowBuffer(int(rowBytes), false))
        failMemory();
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = bits() + std::uint64_t(top) * rowBytes;
        std::uint8_t* b = bits() + std::uint64_t(bottom) * rowBytes;
        std::memcpy(job_.RowBuffer(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, job_.RowBuffer(), rowBytes);
    }
    job_.FreeRowBuffer();
}

// ---- Writing ----

bool writeBmpFile(FileJob& job, DIBImage& image);

// Both end by putting the title back, whether they succeeded, failed or were cancelled.
bool readBmp(Engine& engine, FileJob& job, DIBImage& image) {
    BmpReader reader(engine, job, image);
    const bool ok = reader.read();
    restoreTitle();
    return ok;
}

bool writeBmp(Engine&, FileJob& job, DIBImage& image) {
    const bool ok = writeBmpFile(job, image);
    restoreTitle();
    return ok;
}

void writeBmpRows(FileJob& job, DIBImage& image);

bool writeBmpFile(FileJob& job, DIBImage& image) {
    ImageLock lock(image);
    if (!lock) {
        job.out.close();
        return false;
    }
    FileHandle& f = job.out;
    const std::optional<CodecStop> stop = runCodec([&] { writeBmpRows(job, image); });
    job.FreeRowBuffer();
    if (stop) {
        f.close();
        return false;
    }
    if (!f.close()) {
        reportWriteError(job);
        return false;
    }
    return true;
}

void writeBmpRows(FileJob& job, DIBImage& image) {
    FileHandle& f = job.out;
    auto put = [&](const void* data, std::uint64_t bytes) {
        if (f.write(data, bytes) != bytes) {
            reportWriteError(job);
            throw CodecStop{};
        }
    };
    const bool os2 = image.GetFormat() == Os2Bmp;
    const int n = image.NumColors();
    const int d = image.MinimalBitCount();
    const int width = image.Width(), height = image.Height();
    const std::uint32_t headerBytes = os2 ? kCoreHeaderBytes : kInfoHeaderBytes;
    // An OS/2 header has no colour count: readers take 2^bits entries, so the table is
    // padded with black to that length, or the file could not be read back.
    const int tableEntries = (os2 && n > 0) ? (1 << d) : n;
    const std::uint32_t tableBytes = std::uint32_t(tableEntries) * (os2 ? 3 : 4);
    const std::uint64_t fileRowBytes = strideFor(width, d);
    const std::uint64_t pixelBytes = fileRowBytes * height;

    std::uint8_t head[kFileHeaderBytes + kInfoHeaderBytes];
    head[0] = 'B';
    head[1] = 'M';
    putLe32(head + 2, std::uint32_t(kFileHeaderBytes + headerBytes + tableBytes + pixelBytes));
    putLe32(head + 6, 0);
    putLe32(head + 10, kFileHeaderBytes + headerBytes + tableBytes);
    const BitmapInfoHeader* mem = image.HeaderPtr();
    if (os2) {
        putLe32(head + 14, kCoreHeaderBytes);
        putLe16(head + 18, std::uint32_t(mem->biWidth));
        putLe16(head + 20, std::uint32_t(mem->biHeight));
        putLe16(head + 22, mem->biPlanes);
        putLe16(head + 24, std::uint32_t(d));
    } else {
        BitmapInfoHeader h = *mem;
        h.biBitCount = std::uint16_t(d);
        h.biSizeImage = std::uint32_t(pixelBytes);
        std::memcpy(head + 14, &h, sizeof h);
    }
    put(head, kFileHeaderBytes + headerBytes);

    if (n > 0) {
        const RGBQuad* table = image.ColorsPtr();
        if (os2) {
            std::uint8_t entries[256 * 3] = {};
            for (int i = 0; i < n; ++i) {
                entries[3 * i] = table[i].blue;
                entries[3 * i + 1] = table[i].green;
                entries[3 * i + 2] = table[i].red;
            }
            put(entries, tableBytes);
        } else {
            put(table, tableBytes);
        }
    }

    if (d == 8 || d == 24) {
        put(image.BitsPtr(), pixelBytes);
    } else {
        if (!job.AllocRowBuffer(int(fileRowBytes), false)) {
            reportNoMemory();
            throw CodecStop{};
        }
        resetProgress();
        for (int row = 0; row < height; ++row) {
            if (!reportProgress(row, height))
                throw CodecStop{};  // cancelled: the abort routine has closed the file
            std::uint8_t* out = job.RowBuffer();
            std::memset(out, 0, fileRowBytes);
            const std::uint8_t* in = image.BitsPtr() + std::uint64_t(row) * image.RowBytes();
            if (d == 1) {
                for (int j = 0; j < width; ++j)
                    out[j >> 3] |= std::uint8_t((in[j] & 1) << (7 - (j & 7)));
            } else {
                for (int j = 0; j < width; ++j)
                    out[j >> 1] |= std::uint8_t((in[j] & 0x0F) << ((j & 1) ? 0 : 4));
            }
            put(out, fileRowBytes);
        }
    }
}

void abortBmp(Engine&, FileJob& job, DIBImage& image) {
    if (job.state == IoState::Loading)
        image.Handle().Free();
    job.state = IoState::Idle;
    job.FreeRowBuffer();
    job.in.close();
    job.out.close();
}

// The bitmap test of identification, with the size from either header.
ProbeAnswer probeBitmap(Engine&, FileJob& job, bool) {
    if (!job.OpenForReading())
        return ProbeAnswer::CannotOpen;
    std::uint8_t b[kFileHeaderBytes + kInfoHeaderBytes];
    const std::uint64_t got = job.in.read(b, sizeof b);
    job.in.close();
    if (got < kFileHeaderBytes)
        return ProbeAnswer::No;
    job.probedWidth = job.probedHeight = 0;
    ByteReader header(b, got);
    header.seek(kFileHeaderBytes);
    const std::uint32_t size = header.le32();
    job.probedFlavor = size == kCoreHeaderBytes ? Os2Bmp : 0;
    if (got >= kFileHeaderBytes + kCoreHeaderBytes && size == kCoreHeaderBytes) {
        job.probedWidth = header.le16();
        job.probedHeight = header.le16();
    } else if (got == sizeof b && knownHeaderSize(size)) {
        // The sides as the file gives them, a top-down picture's height without its sign.
        job.probedWidth = static_cast<std::int32_t>(header.le32());
        const std::int64_t height = static_cast<std::int32_t>(header.le32());
        job.probedHeight = int(std::min<std::int64_t>(height < 0 ? -height : height, INT32_MAX));
    }
    return (b[0] == 'B' && b[1] == 'M') ? ProbeAnswer::Yes : ProbeAnswer::No;
}

}  // namespace

const FormatCodec bitmapCodec{.probe = probeBitmap, .read = readBmp, .write = writeBmp, .abort = abortBmp};
// An OS/2 bitmap is found and read as a Windows bitmap; only writing tells them apart.
const FormatCodec os2BitmapCodec{.write = writeBmp, .abort = abortBmp};
