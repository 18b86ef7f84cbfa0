// Targa files: colour-mapped, true-colour and grey images, plain or run-length encoded,
// 8, 16, 24 or 32 bits per pixel, either row order. Written uncompressed, top row first.
//
//   offset  size  field
//   0       1     ID length (the ID field follows the header)
//   1       1     colour-map type: 0 none, 1 present
//   2       1     image type (TargaImageType; +8 = run-length encoded)
//   3       2     first colour-map entry
//   5       2     colour-map length
//   7       1     colour-map entry size in bits: 15, 16, 24 or 32
//   8       4     x and y origin
//   12      2     width
//   14      2     height
//   16      1     pixel depth: 8, 15 or 16, 24, 32
//   17      1     descriptor: bit 4 right to left, bit 5 top row first,
//                 bits 6-7 interleave (must be 0)
//
// Then the ID field, the colour map (blue, green, red per entry) and the pixels.
// A run-length packet header h: bit 7 set, one pixel repeated (h & 0x7F) more times;
// clear, (h & 0x7F) + 1 literal pixels. Packets run on across row ends.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/byte_reader.h"
#include "formats/codec_stop.h"
#include "formats/format_table.h"
#include "formats/picture_budget.h"
#include "formats/write_error.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {

#pragma pack(push, 1)
struct TargaHeader {
    std::uint8_t idLength;
    std::uint8_t colorMapType;
    std::uint8_t imageType;
    std::uint16_t firstEntry;
    std::uint16_t colorMapLength;
    std::uint8_t colorMapEntryBits;
    std::uint16_t xOrigin;
    std::uint16_t yOrigin;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t pixelDepth;
    std::uint8_t descriptor;
};
#pragma pack(pop)
static_assert(sizeof(TargaHeader) == 18);

enum TargaImageType : std::uint8_t {
    kColorMapped = 1,
    kTrueColor = 2,
    kGrey = 3,
    kRunLength = 8,  // added to one of the above
};
enum TargaDescriptor : std::uint8_t { kRightToLeft = 0x10, kTopRowFirst = 0x20, kInterleave = 0xC0 };

// How one read turns the file's pixels into image bytes, chosen from the header, and where it
// stands in the run-length packets.
struct TargaDecoding {
    enum class RowDecoder : std::uint8_t {
        None,
        Index,      // one byte: a colour-map index (or a grey level kept as an index)
        GreyToRgb,  // one grey byte spread to blue = green = red
        Rgb16,      // 16-bit little-endian, 5 bits each of blue, green, red
        Rgb24,      // blue, green, red (and an ignored fourth byte at 32 bits)
    };

    int bytesPerPixel = 0;
    bool runLength = false;
    int literalLeft = 0;   // pixels still to read in the current literal packet
    int repeatsLeft = 0;   // pixels still to give of the current run
    RowDecoder decoder = RowDecoder::None;
    bool hasColorMap = false;  // pixels are indexes into the file's colour map
    std::uint8_t pixel[4] = {};
    int rowStep = 1;  // +1 when the file's first row is the top row, else -1
};

constexpr const char* kPrematureEof = "Premature EOF in Targa file";

// 5-bit channel to 8 bits: i * 255 / 31.
constexpr std::array<std::uint8_t, 32> kFiveBitTable = [] {
    std::array<std::uint8_t, 32> t{};
    for (int i = 0; i < 32; ++i)
        t[i] = std::uint8_t(i * 255 / 31);
    return t;
}();

TargaHeader headerFrom(const std::uint8_t* raw) {
    ByteReader r(raw, sizeof(TargaHeader));
    TargaHeader h;
    h.idLength = r.u8();
    h.colorMapType = r.u8();
    h.imageType = r.u8();
    h.firstEntry = r.le16();
    h.colorMapLength = r.le16();
    h.colorMapEntryBits = r.u8();
    h.xOrigin = r.le16();
    h.yOrigin = r.le16();
    h.width = r.le16();
    h.height = r.le16();
    h.pixelDepth = r.u8();
    h.descriptor = r.u8();
    return h;
}

// Checks the kind, depth and layout and selects the pixel reader and row decoder.
// False when the header is not one this program reads.
bool selectDecoder(TargaDecoding& s, const TargaHeader& h) {
    const int depth = h.pixelDepth == 15 ? 16 : h.pixelDepth;
    const int bytes = depth / 8;
    if (h.colorMapType > 1 || bytes < 1 || bytes > 4 || depth % 8 != 0 || (h.descriptor & kInterleave))
        return false;
    int type = h.imageType;
    s.runLength = type > kRunLength;
    if (s.runLength)
        type -= kRunLength;
    s.literalLeft = s.repeatsLeft = 0;
    s.bytesPerPixel = bytes;
    s.hasColorMap = false;
    switch (type) {
    case kColorMapped:
        if (bytes != 1 || h.colorMapType != 1)
            return false;
        s.decoder = TargaDecoding::RowDecoder::Index;
        s.hasColorMap = true;
        break;
    case kTrueColor:
        if (bytes < 2)
            return false;
        // A map in a true-colour file only describes the colours; the pixels stay true colour.
        s.decoder = bytes == 2 ? TargaDecoding::RowDecoder::Rgb16 : TargaDecoding::RowDecoder::Rgb24;
        break;
    case kGrey:
        if (bytes != 1)
            return false;
        s.hasColorMap = h.colorMapType == 1;
        s.decoder = s.hasColorMap ? TargaDecoding::RowDecoder::Index : TargaDecoding::RowDecoder::GreyToRgb;
        break;
    default: return false;
    }
    s.rowStep = (h.descriptor & kTopRowFirst) ? 1 : -1;
    return true;
}

// Bytes of one colour-map entry: 15 and 16 bits as 5-bit blue, green, red; 24; 32 with an
// ignored fourth byte. 0 for a size this program does not read.
int mapEntryBytes(int bits) {
    switch (bits) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

bool optionOn(const Engine& engine, std::int16_t (Settings::*option)() const) {
    return engine.settings && (engine.settings->*option)() != 0;
}

// ---- Reading ----

class TargaReader {
public:
    TargaReader(Engine& engine, FileJob& job, DIBImage& image)
        : engine_(engine), job_(job), image_(image), in_(job.in) {}

    bool read();

private:
    enum class Destination { Straight, MapIndexed, MapRgb, TwoPass };

    void readHeader();
    void readColorMap();
    void createImage();
    void checkPictureFits();
    void decodeRows();
    void decodeTwoPasses();
    void decodeRow(std::uint8_t* out);
    void decodePlainRow(std::uint8_t* out);
    void decodeRunLengthRow(std::uint8_t* out);
    void readPixels(std::uint8_t* to, int n);
    void expandPixels(const std::uint8_t* raw, std::uint8_t* out, int n) const;
    // 24-bit pixels and indexes are stored as the image keeps them.
    bool pixelsAsStored() const {
        return s_.decoder == TargaDecoding::RowDecoder::Index ||
               (s_.decoder == TargaDecoding::RowDecoder::Rgb24 && s_.bytesPerPixel == 3);
    }
    void mapRow(const std::uint8_t* row, std::uint8_t* out);
    // A file that stores its rows right to left would otherwise show mirrored.
    void mirrorIfRightToLeft(std::uint8_t* row) {
        if (!(header_.descriptor & kRightToLeft))
            return;
        const int bytes = s_.decoder == TargaDecoding::RowDecoder::Index ? 1 : 3;
        for (int a = 0, b = width_ - 1; a < b; ++a, --b)
            std::swap_ranges(row + a * bytes, row + (a + 1) * bytes, row + b * bytes);
    }
    void finish();

    // Picture row (0 = top) of the i-th row in the file.
    int pictureRow(int i) const { return s_.rowStep > 0 ? i : height_ - 1 - i; }

    Engine& engine_;
    FileJob& job_;
    DIBImage& image_;
    ByteSource& in_;
    TargaDecoding s_;
    TargaHeader header_{};
    RGBQuad map_[256] = {};
    int mapCount_ = 0;
    int width_ = 0, height_ = 0;
    Block fileRow_;  // one row of file pixels, for plain files
    Destination destination_ = Destination::Straight;
    bool dither_ = false;
    std::optional<ImageLock> lock_;
};

bool TargaReader::read() {
    if (!job_.OpenForReading()) {
        showFileError("Cannot open", job_.fileName, job_.in.openError());
        return false;
    }
    const bool ok = !runCodec([this] {
        readHeader();
        readColorMap();
        createImage();
        if (destination_ == Destination::TwoPass)
            decodeTwoPasses();
        else
            decodeRows();
    });
    finish();
    return ok;
}

void TargaReader::finish() {
    lock_.reset();
    restoreTitle();
    job_.FreeRowBuffer();
    in_.close();
}

void TargaReader::readHeader() {
    std::uint8_t raw[sizeof(TargaHeader)];
    if (in_.read(raw, sizeof raw) != sizeof raw)
        stopWith("Unexpected end of file");
    header_ = headerFrom(raw);
    if (!selectDecoder(s_, header_))
        stopWith("Invalid or unsupported Targa file");
    std::uint8_t id[255];
    if (in_.read(id, header_.idLength) != header_.idLength)
        stopWith(kPrematureEof);
    width_ = header_.width;
    height_ = header_.height;
    if (width_ == 0 || height_ == 0)
        stopWith("Invalid or unsupported Targa file");  // no pixels: not a picture
}

void TargaReader::readColorMap() {
    if (header_.colorMapType != 1)
        return;
    if (!s_.hasColorMap && header_.colorMapLength != 0) {
        // A true-colour file's map only describes its colours: skipped, whatever its entry size.
        std::uint8_t skip[256];
        std::uint64_t left = std::uint64_t(header_.colorMapLength) * ((header_.colorMapEntryBits + 7) / 8);
        while (left > 0) {
            const std::uint64_t take = std::min<std::uint64_t>(left, sizeof skip);
            if (in_.read(skip, take) != take)
                stopWith(kPrematureEof);
            left -= take;
        }
        return;
    }
    if (header_.colorMapLength == 0)
        stopWith("Invalid or unsupported Targa file");
    // Entries start at the first-entry index; all of them must fit a 256-colour table.
    const int first = header_.firstEntry, length = header_.colorMapLength;
    if (first + length > 256)
        stopWith("Colormap too large");
    const int entryBytes = mapEntryBytes(header_.colorMapEntryBits);
    if (entryBytes == 0)
        stopWith("Unsupported Targa colormap format");
    mapCount_ = first + length;
    std::uint8_t raw[256 * 4];
    const std::uint64_t bytes = std::uint64_t(length) * std::uint64_t(entryBytes);
    if (in_.read(raw, bytes) != bytes)
        stopWith(kPrematureEof);
    for (int i = 0; i < length; ++i) {
        const std::uint8_t* e = raw + i * entryBytes;
        if (entryBytes == 2) {
            const unsigned v = e[0] | (e[1] << 8);
            map_[first + i] = RGBQuad{kFiveBitTable[v & 31], kFiveBitTable[(v >> 5) & 31], kFiveBitTable[(v >> 10) & 31], 0};
        } else {
            map_[first + i] = RGBQuad{e[0], e[1], e[2], 0};  // a fourth byte is dropped
        }
    }
}

void TargaReader::createImage() {
    const bool quantize = optionOn(engine_, &Settings::NeedQuantizeRead);
    const bool windowsColors = quantize && optionOn(engine_, &Settings::UseSysPalette);
    dither_ = optionOn(engine_, &Settings::UseDithering);
    ColorMapper* mapper = engine_.colorMapper;
    if (!mapper)
        destination_ = Destination::Straight;
    else if (s_.hasColorMap)
        destination_ = windowsColors ? Destination::MapIndexed : Destination::Straight;
    else if (windowsColors)
        destination_ = Destination::MapRgb;
    else
        destination_ = quantize ? Destination::TwoPass : Destination::Straight;

    checkPictureFits();
    // The row buffer holds indexes for a mapped file, pixels otherwise.
    fileRow_ = Block::Allocate(std::uint64_t(width_) * 4);
    if (!fileRow_ || !job_.AllocRowBuffer(width_, !s_.hasColorMap))
        stopWith("Not enough memory !");

    bool created = false;
    switch (destination_) {
    case Destination::Straight:
        created = s_.hasColorMap ? image_.Create(width_, height_, false, map_, mapCount_, 0)
                                 : image_.Create(width_, height_, true, nullptr, 0, 0);
        break;
    case Destination::MapIndexed:
    case Destination::MapRgb: {
        const int n = mapper->LoadWindowsColors();
        created = image_.Create(width_, height_, false, mapper->ColormapEntries(), n, 0);
        if (destination_ == Destination::MapIndexed)
            mapper->SetSourcePalette(map_, mapCount_);
        if (dither_)
            mapper->ResetDither();
        break;
    }
    case Destination::TwoPass: {
        const int n = std::clamp<int>(engine_.settings->NColorsCreatePal(), 2, 256);
        created = image_.Create(width_, height_, false, nullptr, n, 0);
        mapper->ClearColorCache();
        break;
    }
    }
    if (created)
        lock_.emplace(image_);
    if (!created || !*lock_)
        stopWith("Not enough memory !");
}

// A plain file needs every pixel's bytes; a run-length file at least one packet of a header
// and a pixel for every 128 pixels.
void TargaReader::checkPictureFits() {
    if (sidesTooLarge(width_, height_)) {
        reportTooLarge(job_.fileName);
        throw CodecStop{};
    }
    const bool trueColorImage = destination_ == Destination::Straight && !s_.hasColorMap;
    const std::uint64_t block = pictureBlockBytes(width_, height_, trueColorImage ? 24 : 8);
    const std::uint64_t pixels = std::uint64_t(width_) * std::uint64_t(height_);
    const std::uint64_t pixelBytes = std::uint64_t(s_.bytesPerPixel);
    const std::uint64_t least = s_.runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    const std::uint64_t size = in_.size(), at = in_.position();
    if (fileCannotHoldPicture(size > at ? size - at : 0, least, block))
        stopWith(kPrematureEof);
    if (!blockFitsMemory(block))
        stopWith("Not enough memory !");
}

// Turns n file pixels into image pixels: an index stays a byte, the rest become blue, green, red.
void TargaReader::expandPixels(const std::uint8_t* raw, std::uint8_t* out, int n) const {
    using D = TargaDecoding::RowDecoder;
    switch (s_.decoder) {
    case D::Index: std::memcpy(out, raw, std::size_t(n)); break;
    case D::GreyToRgb:
        for (int x = 0; x < n; ++x, out += 3)
            out[0] = out[1] = out[2] = raw[x];
        break;
    case D::Rgb16:
        for (int x = 0; x < n; ++x, out += 3, raw += 2) {
            const unsigned v = raw[0] | (raw[1] << 8);
            out[0] = kFiveBitTable[v & 31];
            out[1] = kFiveBitTable[(v >> 5) & 31];
            out[2] = kFiveBitTable[(v >> 10) & 31];
        }
        break;
    case D::Rgb24:
        if (s_.bytesPerPixel == 3) {
            std::memcpy(out, raw, std::size_t(n) * 3);
            break;
        }
        for (int x = 0; x < n; ++x, out += 3, raw += 4) {
            out[0] = raw[0];
            out[1] = raw[1];
            out[2] = raw[2];
        }
        break;
    case D::None: break;
    }
}

// Reads n pixels' bytes; bytes past the end of the file read as 255.
void TargaReader::readPixels(std::uint8_t* to, int n) {
    const std::uint64_t bytes = std::uint64_t(n) * std::uint64_t(s_.bytesPerPixel);
    const std::uint64_t got = in_.read(to, bytes);
    std::memset(to + got, 255, bytes - got);
}

// A plain file is read a row at a time.
void TargaReader::decodePlainRow(std::uint8_t* out) {
    if (pixelsAsStored()) {
        readPixels(out, width_);
        return;
    }
    readPixels(fileRow_.data(), width_);
    expandPixels(fileRow_.data(), out, width_);
}

// A run-length row is decoded a packet at a time: a literal packet's pixels are read
// together, a run's pixel once and copied. Packets run on across row ends.
void TargaReader::decodeRunLengthRow(std::uint8_t* out) {
    const int imageBytes = s_.decoder == TargaDecoding::RowDecoder::Index ? 1 : 3;
    for (int x = 0; x < width_;) {
        if (s_.repeatsLeft > 0) {
            const int n = std::min(s_.repeatsLeft, width_ - x);
            std::uint8_t pixel[3];
            expandPixels(s_.pixel, pixel, 1);
            std::uint8_t* to = out + std::size_t(x) * std::size_t(imageBytes);
            if (imageBytes == 1)
                std::memset(to, pixel[0], std::size_t(n));
            else
                for (int k = 0; k < n; ++k, to += 3)
                    std::memcpy(to, pixel, 3);
            s_.repeatsLeft -= n;
            x += n;
        } else if (s_.literalLeft > 0) {
            const int n = std::min(s_.literalLeft, width_ - x);
            std::uint8_t* to = out + std::size_t(x) * std::size_t(imageBytes);
            if (pixelsAsStored()) {
                readPixels(to, n);
            } else {
                readPixels(fileRow_.data(), n);
                expandPixels(fileRow_.data(), to, n);
            }
            s_.literalLeft -= n;
            x += n;
        } else {
            const int h = in_.readByte();
            if (h < 0)
                stopWith(kPrematureEof);
            if (h & 0x80) {
                // Byte by byte: a call for so few would cost more than the copy.
                for (int k = 0; k < s_.bytesPerPixel; ++k) {
                    const int b = in_.readByte();
                    s_.pixel[k] = b < 0 ? 255 : std::uint8_t(b);  // past the end of the file
                }
                s_.repeatsLeft = (h & 0x7F) + 1;
            } else {
                s_.literalLeft = (h & 0x7F) + 1;
            }
        }
    }
}

void TargaReader::decodeRow(std::uint8_t* out) {
    if (s_.runLength)
        decodeRunLengthRow(out);
    else
        decodePlainRow(out);
}

void TargaReader::mapRow(const std::uint8_t* row, std::uint8_t* out) {
    ColorMapper& mapper = *engine_.colorMapper;
    if (destination_ == Destination::MapIndexed)
        dither_ ? mapper.DitherRowIndexed(row, out, width_) : mapper.MapRowIndexed(row, out, width_);
    else
        dither_ ? mapper.DitherRowRGB(row, out, width_) : mapper.MapRowRGB(row, out, width_);
}

void TargaReader::decodeRows() {
    resetProgress();
    for (int i = 0; i < height_; ++i) {
        if (!reportProgress(i, height_))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        std::uint8_t* out = image_.RowPtr(pictureRow(i));
        if (destination_ == Destination::Straight) {
            decodeRow(out);
            mirrorIfRightToLeft(out);
        } else {
            decodeRow(job_.RowBuffer());
            mirrorIfRightToLeft(job_.RowBuffer());
            mapRow(job_.RowBuffer(), out);
        }
    }
}

// Pass 1 gathers the histogram, the palette is chosen from it, pass 2 maps every row.
void TargaReader::decodeTwoPasses() {
    ColorMapper& mapper = *engine_.colorMapper;
    const std::uint64_t firstPixel = in_.position();
    resetProgress();
    for (int i = 0; i < height_; ++i) {
        if (!reportProgress(i, 2 * height_))
            throw CodecStop{};
        decodeRow(job_.RowBuffer());
        mapper.AddRowRGB(job_.RowBuffer(), width_);
    }
    mapper.SelectColors(image_.NumColors());
    const int chosen = std::clamp(mapper.ColormapCount(), 1, 256);
    std::memcpy(image_.ColorsPtr(), mapper.ColormapEntries(), std::size_t(chosen) * sizeof(RGBQuad));
    image_.HeaderPtr()->biClrUsed = image_.HeaderPtr()->biClrImportant = std::uint32_t(chosen);
    if (dither_)
        mapper.ResetDither();
    if (!in_.seek(firstPixel))
        stopWith(kPrematureEof);
    s_.literalLeft = s_.repeatsLeft = 0;
    for (int i = 0; i < height_; ++i) {
        if (!reportProgress(height_ + i, 2 * height_))
            throw CodecStop{};
        decodeRow(job_.RowBuffer());
        mirrorIfRightToLeft(job_.RowBuffer());
        mapRow(job_.RowBuffer(), image_.RowPtr(pictureRow(i)));
    }
}

// ---- Writing ----

void writeImage(FileJob& job, const DIBImage& image) {
    FileHandle& f = job.out;
    const int n = image.NumColors();
    const bool mapped = n > 0;
    const int width = image.Width(), height = image.Height();

    TargaHeader h{};
    h.colorMapType = mapped ? 1 : 0;
    h.imageType = mapped ? kColorMapped : kTrueColor;
    h.colorMapLength = std::uint16_t(n);
    h.colorMapEntryBits = mapped ? 24 : 0;
    h.width = std::uint16_t(width);
    h.height = std::uint16_t(height);
    h.pixelDepth = mapped ? 8 : 24;
    h.descriptor = kTopRowFirst;
    if (f.write(&h, sizeof h) != sizeof h)
        stopWith("Could not write Targa header");

    const RGBQuad* colors = image.ColorsPtr();
    for (int i = 0; i < n; ++i) {
        const std::uint8_t entry[3] = {colors[i].blue, colors[i].green, colors[i].red};
        for (std::uint8_t byte : entry)
            if (f.write(&byte, 1) != 1)
                stopWithWriteError(job);
    }

    const std::uint64_t rowBytes = std::uint64_t(width) * (mapped ? 1 : 3);
    resetProgress();
    for (int row = 0; row < height; ++row) {
        if (!reportProgress(row, height))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        if (f.write(image.RowPtr(row), rowBytes) != rowBytes)
            stopWithWriteError(job);
    }
}

// The header test of identification: a header the reader can decode. It is the weakest test,
// so it also takes a file too short for any header, for the reader to call short; such a file
// is no picture to list.
ProbeAnswer probeTarga(Engine&, FileJob& job, bool) {
    if (!job.OpenForReading())
        return ProbeAnswer::CannotOpen;
    std::uint8_t raw[sizeof(TargaHeader)];
    const std::uint64_t got = job.in.read(raw, sizeof raw);
    if (got < sizeof raw) {
        job.in.close();
        job.probedTooShort = true;
        return ProbeAnswer::Yes;
    }
    const TargaHeader h = headerFrom(raw);
    TargaDecoding decoding;
    const bool readable = selectDecoder(decoding, h) && job.in.skip(h.idLength);
    job.in.close();
    if (!readable)
        return ProbeAnswer::No;
    job.probedWidth = h.width;
    job.probedHeight = h.height;
    if (h.colorMapType == 1 && h.colorMapLength == 0)
        return ProbeAnswer::No;
    return ProbeAnswer::Yes;
}

bool readTarga(Engine& engine, FileJob& job, DIBImage& image) {
    TargaReader reader(engine, job, image);
    return reader.read();
}

bool writeTarga(Engine&, FileJob& job, DIBImage& image) {
    ImageLock lock(image);
    if (!lock) {
        job.out.close();
        reportNoMemory();
        return false;
    }
    bool ok = !runCodec([&] { writeImage(job, image); });
    lock.release();
    if (!job.out.close() && ok) {
        reportWriteError(job);
        ok = false;
    }
    return ok;
}

// Cancelled from the progress menu. Reading: the image keeps the rows stored so far.
// Writing: the dispatcher removes the partly written file, so the previous one stays.
void abortTarga(Engine&, FileJob& job, DIBImage&) {
    if (job.state == IoState::Loading)
        job.FreeRowBuffer();
    job.in.close();
    job.out.close();
}

}  // namespace

const FormatCodec targaCodec{.probe = probeTarga, .read = readTarga, .write = writeTarga, .abort = abortTarga};
