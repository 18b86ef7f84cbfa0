// GIF files: the first image of a GIF 87a or 89a file is read; images are written as GIF 87a.
//
//   signature          6   "GIF87a" / "GIF89a"
//   screen descriptor  7   width, height (2 each), flags, background, aspect
//                          flags: bit 7 global table, bits 0-2 size n (2^(n+1) entries)
//   global table       3 x 2^(n+1) red, green, blue
//   blocks                 '!' label + sub-blocks, ',' image, ';' trailer
//   image descriptor   9   left, top, width, height (2 each), flags: bit 7 local table,
//                          bit 6 interlaced, bits 0-2 size
//   local table        3 x 2^(n+1)
//   LZW code size      1   2..11
//   image data             sub-blocks (count 1..255, bytes), ended by a count of 0
//
// The decoder writes each code's whole string into place; the encoder is a hashed LZW
// compressor. Both keep their tables in the program-wide GifTables.

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "formats/gif_interlace.h"
#include "formats/gif_tables.h"
#include "core/image_lock.h"
#include "formats/byte_reader.h"
#include "formats/codec_stop.h"
#include "formats/format_table.h"
#include "formats/picture_budget.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {
constexpr const char* kWriteFailure = "Output file write error";

#pragma pack(push, 1)
struct GifScreenDescriptor {
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t flags;
    std::uint8_t background;
    std::uint8_t aspect;
};
struct GifImageDescriptor {
    std::uint16_t left;
    std::uint16_t top;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t flags;
};
#pragma pack(pop)
static_assert(sizeof(GifScreenDescriptor) == 7);
static_assert(sizeof(GifImageDescriptor) == 9);

enum GifFlags : std::uint8_t { kHasColorTable = 0x80, kInterlaced = 0x40, kTableSizeBits = 0x07 };
enum GifIntroducer : int { kExtension = '!', kImage = ',', kTrailer = ';' };

constexpr const char* kPrematureEof = "Premature EOF in GIF file";
constexpr const char* kCorruptData = "Corrupt data in GIF file";

bool optionOn(const Engine& engine, std::int16_t (Settings::*option)() const) {
    return engine.settings && (engine.settings->*option)() != 0;
}

// The tables of the run, or of this call when the engine has none.
class TablesInUse {
public:
    explicit TablesInUse(Engine& engine) {
        if (engine.gif && engine.gif->IsReady()) {
            tables_ = engine.gif;
        } else {
            own_ = std::make_unique<GifTables>();
            tables_ = own_->Allocate() ? own_.get() : nullptr;
        }
    }
    GifTables* get() const { return tables_; }

private:
    std::unique_ptr<GifTables> own_;
    GifTables* tables_ = nullptr;
};

// ---- Reading ----

class GifReader {
public:
    GifReader(Engine& engine, FileJob& job, DIBImage& image, GifTables& tables)
        : engine_(engine), job_(job), image_(image), file_(job.in), tables_(tables), d_(tables.decoder) {}

    bool read();

private:
    void readSignature();
    void readScreen();
    void readColorTable(std::uint8_t flags);
    void findImage();
    void readImageDescriptor();
    void startDecoder();
    void createImage();
    void checkPictureFits();
    void decodeRows();
    void finish();

    void question(const char* text, bool& askedBefore);
    void readExactly(void* to, std::uint64_t bytes, const char* message) {
        if (file_.read(to, bytes) != bytes)
            stopWith(message);
    }
    int readByte() {
        int c = file_.readByte();
        if (c < 0)
            stopWith(kPrematureEof);
        return c;
    }
    void skipSubBlocks() {
        for (int count; (count = readByte()) != 0;)
            if (file_.read(skip_, std::uint64_t(count)) != std::uint64_t(count))
                stopWith(kPrematureEof);
    }

    void resetDecoder();
    int nextCode();
    void decodeRow(std::uint8_t* out);
    void restartAfterClear(std::uint8_t* to);
    [[noreturn]] void stopAtEndCode();

    Engine& engine_;
    FileJob& job_;
    DIBImage& image_;
    ByteSource& file_;
    GifTables& tables_;
    GifTables::Decoder& d_;
    RGBQuad colors_[256] = {};
    int colorCount_ = 0;
    bool haveTable_ = false;
    int width_ = 0, height_ = 0;
    bool interlaced_ = false;
    bool toWindowsColors_ = false;
    bool dither_ = false;
    std::optional<ImageLock> lock_;
    bool askedCorrupt_ = false;
    bool askedBogus_ = false;
    std::uint8_t skip_[255];
};

bool GifReader::read() {
    if (!job_.OpenForReading()) {
        showFileError("Cannot open", job_.fileName, job_.in.openError());
        return false;
    }
    const bool ok = !runCodec([this] {
        readSignature();
        readScreen();
        findImage();
        readImageDescriptor();
        startDecoder();
        createImage();
        decodeRows();
    });
    finish();
    return ok;
}

void GifReader::finish() {
    lock_.reset();
    job_.FreeRowBuffer();
    restoreTitle();
    file_.close();
}

// A question asked once per file: after OK the same fault passes silently, so a badly
// damaged file does not ask again for every byte.
void GifReader::question(const char* text, bool& askedBefore) {
    if (askedBefore)
        return;
    askedBefore = true;
    if (!askOkCancel("%s\n\nDo you want to continue ?", text))
        throw CodecStop{};
}

void GifReader::readSignature() {
    std::uint8_t sig[6];
    if (file_.read(sig, 6) != 6 || std::memcmp(sig, "GIF", 3) != 0)
        stopWith("Not a GIF file");
    if (std::memcmp(sig + 3, "87a", 3) != 0 && std::memcmp(sig + 3, "89a", 3) != 0) {
        if (!askOkCancel("Unexpected GIF version number '%c%c%c'\n\nDo you want to continue ?", sig[3],
                         sig[4], sig[5]))
            throw CodecStop{};
    }
}

void GifReader::readScreen() {
    std::uint8_t raw[sizeof(GifScreenDescriptor)];
    readExactly(raw, sizeof raw, "Short file");
    const std::uint8_t flags = raw[4];
    colorCount_ = 2 << (flags & kTableSizeBits);
    if (flags & kHasColorTable)
        readColorTable(flags);
}

void GifReader::readColorTable(std::uint8_t flags) {
    const int count = 2 << (flags & kTableSizeBits);
    std::uint8_t rgb[256 * 3];
    readExactly(rgb, std::uint64_t(count) * 3, kPrematureEof);
    for (int i = 0; i < count; ++i)
        colors_[i] = RGBQuad{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    colorCount_ = count;
    haveTable_ = true;
}

void GifReader::findImage() {
    for (;;) {
        const int c = readByte();
        switch (c) {
        case kTrailer: stopWith("Too few images in GIF file"); break;
        case kExtension:
            readByte();  // the label
            skipSubBlocks();
            break;
        case kImage: return;
        default: {
            char text[64];
            std::snprintf(text, sizeof text, "Bogus input char 0x%02x, ignoring", c);
            question(text, askedBogus_);
        }
        }
    }
}

void GifReader::readImageDescriptor() {
    std::uint8_t raw[sizeof(GifImageDescriptor)];
    readExactly(raw, sizeof raw, kPrematureEof);
    ByteReader fields(raw, sizeof raw);
    fields.skip(4);  // left, top
    width_ = fields.le16();
    height_ = fields.le16();
    const std::uint8_t flags = raw[8];
    interlaced_ = (flags & kInterlaced) != 0;
    if (flags & kHasColorTable)
        readColorTable(flags);
    if (!haveTable_) {
        // No table anywhere: a grey ramp of the declared size stands in.
        for (int i = 0; i < colorCount_; ++i) {
            const auto v = std::uint8_t(i * 255 / (colorCount_ - 1));
            colors_[i] = RGBQuad{v, v, v, 0};
        }
    }
}

void GifReader::startDecoder() {
    const int c = readByte();
    if (c < 2 || c > 11) {
        showWarning("Bogus codesize %d", c);
        throw CodecStop{};
    }
    d_ = GifTables::Decoder{};
    d_.minCodeSize = c;
    d_.clearCode = 1 << c;
    d_.endCode = d_.clearCode + 1;
    d_.firstCall = true;
    d_.outOfBlocks = false;
    d_.curBit = d_.lastBit = d_.lastByte = 0;
    d_.spillAt = d_.spillLeft = 0;
    // The one-pixel strings.
    for (int code = 0; code < d_.clearCode; ++code) {
        tables_.lastPiece()[code] = std::uint8_t(code);
        tables_.pieceInfo()[code] = 1;
    }
    resetDecoder();
}

void GifReader::resetDecoder() {
    d_.codeSize = d_.minCodeSize + 1;
    d_.limitCode = 2 * d_.clearCode;
    d_.nextFree = d_.clearCode + 2;
}

// A code gives at most a table's length of pixels and takes at least three bits, so a file
// with fewer bytes than that allows for the picture cannot hold it.
void GifReader::checkPictureFits() {
    if (sidesTooLarge(width_, height_)) {
        reportTooLarge(job_.fileName);
        throw CodecStop{};
    }
    const std::uint64_t block = pictureBlockBytes(width_, height_, 8);
    const std::uint64_t pixels = std::uint64_t(width_) * std::uint64_t(height_);
    const std::uint64_t leastCodes = (pixels + GifTables::kMaxCodes - 1) / GifTables::kMaxCodes;
    const std::uint64_t size = file_.size(), at = file_.position();
    if (fileCannotHoldPicture(size > at ? size - at : 0, (leastCodes * 3 + 7) / 8, block))
        stopWith(kPrematureEof);
    if (!blockFitsMemory(block))
        stopWith("Not enough memory !");
}

void GifReader::createImage() {
    checkPictureFits();
    ColorMapper* mapper = engine_.colorMapper;
    toWindowsColors_ = mapper && optionOn(engine_, &Settings::NeedQuantizeRead) &&
                       optionOn(engine_, &Settings::UseSysPalette);
    dither_ = optionOn(engine_, &Settings::UseDithering);
    bool created = false;
    if (toWindowsColors_) {
        const int n = mapper->LoadWindowsColors();
        created = image_.Create(width_, height_, false, mapper->ColormapEntries(), n, 0);
        mapper->SetSourcePalette(colors_, colorCount_);
        if (created && !job_.AllocRowBuffer(width_, false))
            stopWith("Not enough memory !");
        if (dither_)
            mapper->ResetDither();
    } else {
        created = image_.Create(width_, height_, false, colors_, colorCount_, 0);
    }
    if (!created)
        stopWith("Not enough memory !");
    lock_.emplace(image_);
    if (!*lock_)
        stopWith("Not enough memory !");
}

void GifReader::decodeRows() {
    resetProgress();
    for (int i = 0; i < height_; ++i) {
        if (!reportProgress(i, height_))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        const int row = interlaced_ ? interlacedRow(i, height_) : i;
        std::uint8_t* out = toWindowsColors_ ? job_.RowBuffer() : image_.RowPtr(row);
        decodeRow(out);
        if (toWindowsColors_) {
            if (dither_)
                engine_.colorMapper->DitherRowIndexed(out, image_.RowPtr(row), width_);
            else
                engine_.colorMapper->MapRowIndexed(out, image_.RowPtr(row), width_);
        }
    }
}

// The next code of the data, least significant bit first. A code may straddle sub-blocks,
// even tiny ones: the unread bytes move to the front before the next block is appended.
int GifReader::nextCode() {
    while (d_.curBit + d_.codeSize > d_.lastBit) {
        if (d_.outOfBlocks)
            return d_.endCode;
        const int first = d_.curBit >> 3;
        const int keep = d_.lastByte - first;
        std::memmove(d_.buffer, d_.buffer + first, std::size_t(keep));
        d_.curBit -= 8 * first;
        const int count = readByte();
        if (count == 0) {
            d_.outOfBlocks = true;
            return d_.endCode;
        }
        readExactly(d_.buffer + keep, std::uint64_t(count), kPrematureEof);
        d_.lastByte = keep + count;
        d_.lastBit = 8 * d_.lastByte;
    }
    const std::uint8_t* p = d_.buffer + (d_.curBit >> 3);
    const std::uint32_t bits = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    const int code = int((bits >> (d_.curBit & 7)) & ((1u << d_.codeSize) - 1));
    d_.curBit += d_.codeSize;
    return code;
}

// One row of pixels. Each code's string is written whole, backwards a piece of 8 bytes at a
// time (most strings are one piece), straight into the row when it fits with a piece's room to
// spare; else into the spill buffer, from which the row takes what fits and the next row the
// rest. The bytes a piece writes past its string are zeros, as the row held. No code is read
// before its pixels are needed, so a fault stops where it did when pixels came one at a time.
// The state lives in locals for the row: the stores go through byte pointers, which would
// otherwise make the compiler reload all of it for every string.
void GifReader::decodeRow(std::uint8_t* out) {
    int x = std::min(d_.spillLeft, width_);
    std::memcpy(out, tables_.spill() + d_.spillAt, std::size_t(x));
    d_.spillAt += x;
    d_.spillLeft -= x;
    if (d_.firstCall && x < width_) {
        d_.firstCall = false;
        restartAfterClear(out + x++);  // the data starts as after a clear code
    }
    std::uint64_t* const pieces = tables_.lastPiece();
    std::uint32_t* const info = tables_.pieceInfo();
    std::uint8_t* const spill = tables_.spill();
    const std::uint8_t* const buffer = d_.buffer;
    const int clearCode = d_.clearCode;
    int curBit, lastBit, codeSize, limitCode, nextFree, oldCode, firstByte;
    auto load = [&] {
        curBit = d_.curBit, lastBit = d_.lastBit, codeSize = d_.codeSize, limitCode = d_.limitCode;
        nextFree = d_.nextFree, oldCode = d_.oldCode, firstByte = d_.firstCode;
    };
    auto save = [&] {
        d_.curBit = curBit, d_.lastBit = lastBit, d_.codeSize = codeSize, d_.limitCode = limitCode;
        d_.nextFree = nextFree, d_.oldCode = oldCode, d_.firstCode = firstByte;
    };
    load();
    while (x < width_) {
        int code;
        if (curBit + codeSize <= lastBit) {
            const std::uint8_t* p = buffer + (curBit >> 3);
            const std::uint32_t bits = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
            code = int((bits >> (curBit & 7)) & ((1u << codeSize) - 1));
            curBit += codeSize;
        } else {
            save();
            code = nextCode();  // the next sub-block
            load();
        }
        if (code == clearCode) {
            save();
            restartAfterClear(out + x++);
            load();
            continue;
        }
        if (code == clearCode + 1) {
            save();
            stopAtEndCode();
        }
        // A code not yet in the table is the previous string and the first byte of the
        // previous output after it.
        int in = code;
        const bool repeatsFirst = code >= nextFree;
        if (repeatsFirst) {
            if (code > nextFree) {
                question(kCorruptData, askedCorrupt_);
                in = 0;
            }
            code = oldCode;
        }
        const int chain = int(info[code] & 0xFFF);
        const int length = chain + (repeatsFirst ? 1 : 0);
        const int room = width_ - x;
        std::uint8_t* const to = length + GifTables::kPieceBytes - 1 <= room ? out + x : spill;
        // Each string before a piece is exactly as long as the pieces before it, so the walk
        // ends at the string's first byte (and never starts a piece before it, whatever the table).
        for (int at = chain, c = code;;) {
            const std::uint32_t entry = info[c];
            at = std::max(at - (int(((entry & 0xFFF) - 1) & 7) + 1), 0);
            std::memcpy(to + at, &pieces[c], GifTables::kPieceBytes);
            if (at <= 0)
                break;
            c = int(entry >> 12);
        }
        if (repeatsFirst)
            to[chain] = std::uint8_t(firstByte);
        firstByte = to[0];
        // The new string: the previous one and this one's first byte.
        if (nextFree < GifTables::kMaxCodes) {
            const std::uint32_t before = info[oldCode];
            const int newLength = int(before & 0xFFF) + 1;
            const int at = (newLength - 1) & 7;
            if (at == 0) {
                pieces[nextFree] = std::uint64_t(firstByte);
                info[nextFree] = std::uint32_t(newLength) | std::uint32_t(oldCode) << 12;
            } else {
                pieces[nextFree] = pieces[oldCode] | std::uint64_t(firstByte) << (8 * at);
                info[nextFree] = std::uint32_t(newLength) | (before & ~0xFFFu);
            }
            ++nextFree;
            if (nextFree >= limitCode && codeSize < 12) {
                ++codeSize;
                limitCode *= 2;
            }
        }
        oldCode = in;
        if (to == spill) {
            const int n = std::min(length, room);
            std::memcpy(out + x, spill, std::size_t(n));
            d_.spillAt = n;
            d_.spillLeft = length - n;
            x += n;
        } else {
            x += length;
        }
    }
    save();
}

// A clear code (or the start of the data): the table starts over, and the next code that is
// not another clear is a single pixel.
void GifReader::restartAfterClear(std::uint8_t* to) {
    resetDecoder();
    int code;
    do
        code = nextCode();
    while (code == d_.clearCode);
    if (code > d_.clearCode)
        code = 0;
    d_.firstCode = d_.oldCode = code;
    *to = std::uint8_t(code);
}

void GifReader::stopAtEndCode() {
    if (!d_.outOfBlocks)
        skipSubBlocks();
    stopWith(kPrematureEof);
}

// ---- Writing ----

class GifWriter {
public:
    GifWriter(const DIBImage& source, FileJob& job, GifTables& tables)
        : source_(source), job_(job), file_(job.out), tables_(tables), e_(tables.encoder) {}

    // Throws CodecStop on a write failure or a cancel.
    void write();

private:
    // The program's words, the file and the system's reason.
    [[noreturn]] void stopWithWriteFailure() {
        showFileError(kWriteFailure, job_.fileName, file_.error() ? file_.error() : errno);
        throw CodecStop{};
    }
    void writeBytes(const void* data, std::uint64_t bytes) {
        if (file_.write(data, bytes) != bytes)
            stopWithWriteFailure();
    }
    void writeHeader();
    void startEncoder();
    void clearHash() { std::memset(tables_.hashSlots(), 0, GifTables::kHashSlots * sizeof(std::uint32_t)); }
    void compressRow(const std::uint8_t* in, int count);
    void output(int code);
    void putByte(std::uint8_t b) {
        e_.packet[1 + e_.packetFill++] = b;
        if (e_.packetFill == 255)
            flushPacket();
    }
    void flushPacket() {
        if (e_.packetFill == 0)
            return;
        e_.packet[0] = std::uint8_t(e_.packetFill);
        writeBytes(e_.packet, std::uint64_t(e_.packetFill) + 1);
        e_.packetFill = 0;
    }
    void finishStream();

    const DIBImage& source_;
    const FileJob& job_;
    FileHandle& file_;
    GifTables& tables_;
    GifTables::Encoder& e_;
    int codeSize_ = 2;
};

void GifWriter::write() {
    writeHeader();
    startEncoder();
    const int width = source_.Width(), height = source_.Height();
    resetProgress();
    for (int row = 0; row < height; ++row) {
        if (!reportProgress(row, height))
            throw CodecStop{};  // cancelled: the abort routine has closed the file
        compressRow(source_.RowPtr(row), width);
    }
    finishStream();
}

void GifWriter::writeHeader() {
    const int k = source_.NumColors();
    int b = 1;
    while ((1 << b) < k)
        ++b;
    codeSize_ = std::max(2, b);
    std::uint8_t head[6 + 7];
    std::memcpy(head, "GIF87a", 6);
    putLe16(head + 6, std::uint32_t(source_.Width()));
    putLe16(head + 8, std::uint32_t(source_.Height()));
    head[10] = std::uint8_t(kHasColorTable | (b - 1) << 4 | (b - 1));
    head[11] = 0;
    head[12] = 0;
    writeBytes(head, sizeof head);

    std::uint8_t table[256 * 3] = {};
    const RGBQuad* colors = source_.ColorsPtr();
    for (int i = 0; i < k; ++i) {
        table[3 * i] = colors[i].red;
        table[3 * i + 1] = colors[i].green;
        table[3 * i + 2] = colors[i].blue;
    }
    writeBytes(table, 3u << b);

    std::uint8_t desc[1 + sizeof(GifImageDescriptor) + 1];
    desc[0] = kImage;
    putLe16(desc + 1, 0);
    putLe16(desc + 3, 0);
    putLe16(desc + 5, std::uint32_t(source_.Width()));
    putLe16(desc + 7, std::uint32_t(source_.Height()));
    desc[9] = 0;
    desc[10] = std::uint8_t(codeSize_);
    writeBytes(desc, sizeof desc);
}

void GifWriter::startEncoder() {
    e_ = GifTables::Encoder{};
    e_.initialBits = codeSize_ + 1;
    e_.bits = e_.initialBits;
    e_.maxCode = (1 << e_.bits) - 1;
    e_.clearCode = 1 << codeSize_;
    e_.endCode = e_.clearCode + 1;
    e_.nextFree = e_.clearCode + 2;
    e_.firstByte = true;
    clearHash();
    output(e_.clearCode);
}

// The encoder's state lives in locals across the row: the packet stores go through byte
// pointers, which would otherwise make the compiler reload all of it for every pixel. A
// string is found by its prefix code and next byte, hashed into a table kept at most half
// full, so a search seldom looks at more than two slots and the table stays in the nearest
// cache. The codes come out exactly as output() would put them.
void GifWriter::compressRow(const std::uint8_t* in, int count) {
    int x = 0;
    if (e_.firstByte && count > 0) {
        e_.waiting = in[x++];
        e_.firstByte = false;
    }
    std::uint32_t* slots = tables_.hashSlots();
    constexpr std::uint32_t kMask = GifTables::kHashSlots - 1;
    static_assert(GifTables::kHashSlots == 1 << 13, "the hash gives 13 bits");
    int waiting = e_.waiting;
    std::uint32_t accumulator = e_.accumulator;
    int bitCount = e_.bitCount, bits = e_.bits, maxCode = e_.maxCode, nextFree = e_.nextFree;
    int fill = e_.packetFill;
    std::uint8_t* const data = e_.packet + 1;
    auto emit = [&](int code) {
        accumulator |= std::uint32_t(code) << bitCount;
        bitCount += bits;
        while (bitCount >= 8) {
            data[fill++] = std::uint8_t(accumulator);
            accumulator >>= 8;
            bitCount -= 8;
            if (fill == 255) {
                e_.packetFill = fill;
                flushPacket();
                fill = 0;
            }
        }
        if (nextFree > maxCode) {
            ++bits;
            maxCode = bits == 12 ? GifTables::kMaxCodes : (1 << bits) - 1;
        }
    };
    for (; x < count; ++x) {
        const int p = in[x];
        const std::uint32_t key = std::uint32_t(waiting) << 8 | std::uint32_t(p);
        std::uint32_t i = (key * 2654435761u) >> (32 - 13);
        std::uint32_t slot;
        while ((slot = slots[i]) != 0 && slot >> 12 != key)
            i = (i + 1) & kMask;
        if (slot != 0) {
            waiting = int(slot & 0xFFF);
            continue;
        }
        emit(waiting);
        if (nextFree <= GifTables::kMaxCodes - 1) {
            slots[i] = key << 12 | std::uint32_t(nextFree++);
        } else {
            clearHash();
            nextFree = e_.clearCode + 2;
            emit(e_.clearCode);
            bits = e_.initialBits;
            maxCode = (1 << bits) - 1;
        }
        waiting = p;
    }
    e_.waiting = waiting;
    e_.accumulator = accumulator;
    e_.bitCount = bitCount;
    e_.bits = bits;
    e_.maxCode = maxCode;
    e_.nextFree = nextFree;
    e_.packetFill = fill;
}

void GifWriter::output(int code) {
    e_.accumulator |= std::uint32_t(code) << e_.bitCount;
    e_.bitCount += e_.bits;
    while (e_.bitCount >= 8) {
        putByte(std::uint8_t(e_.accumulator & 0xFF));
        e_.accumulator >>= 8;
        e_.bitCount -= 8;
    }
    if (e_.nextFree > e_.maxCode) {
        ++e_.bits;
        e_.maxCode = e_.bits == 12 ? GifTables::kMaxCodes : (1 << e_.bits) - 1;
    }
}

void GifWriter::finishStream() {
    if (!e_.firstByte)
        output(e_.waiting);
    output(e_.endCode);
    if (e_.bitCount > 0)
        putByte(std::uint8_t(e_.accumulator & 0xFF));
    flushPacket();
    const std::uint8_t tail[2] = {0, kTrailer};
    writeBytes(tail, sizeof tail);
    if (std::fflush(file_.stream()) != 0)
        stopWithWriteFailure();
}

bool readGif(Engine& engine, FileJob& job, DIBImage& image) {
    TablesInUse tables(engine);
    if (!tables.get()) {
        reportNoMemory();
        return false;
    }
    GifReader reader(engine, job, image, *tables.get());
    return reader.read();
}

bool writeGif(Engine& engine, FileJob& job, DIBImage& image) {
    TablesInUse tables(engine);
    // A true-colour image goes out through a 256-colour copy; the image itself stays as it is.
    DIBImage reduced(image.FillColor());
    const bool trueColor = image.IsTrueColor();
    const bool ready = tables.get() && (!trueColor || (engine.colorMapper &&
                                                       reduced.QuantizeFrom(*engine.colorMapper, image, 256,
                                                                            optionOn(engine, &Settings::UseDithering), false)));
    DIBImage& source = trueColor ? reduced : image;
    ImageLock lock(source);
    if (!ready || !lock) {
        job.out.close();
        reportNoMemory();
        return false;
    }
    bool ok = !runCodec([&] {
        GifWriter writer(source, job, *tables.get());
        writer.write();
    });
    lock.release();
    restoreTitle();
    if (!job.out.close() && ok) {
        showFileError(kWriteFailure, job.fileName, job.out.error());
        ok = false;
    }
    return ok;
}

// Cancelled from the progress menu. Reading: the image keeps the rows decoded so far.
// Writing: the dispatcher removes the partly written file, so the previous one stays.
void abortGif(Engine&, FileJob& job, DIBImage&) {
    if (job.state == IoState::Loading)
        job.FreeRowBuffer();
    restoreTitle();
    job.in.close();
    job.out.close();
}

// The GIF test of identification: the signature, then the blocks up to the first image,
// whose size it gives, and its code size.
ProbeAnswer probeGif(Engine&, FileJob& job, bool) {
    if (!job.OpenForReading())
        return ProbeAnswer::CannotOpen;
    ByteSource& f = job.in;
    auto finish = [&](ProbeAnswer answer) { f.close(); return answer; };
    auto skipColorTable = [&](std::uint8_t flags) {
        return !(flags & kHasColorTable) || f.skip(3u * (2u << (flags & kTableSizeBits)));
    };
    std::uint8_t b[9];
    if (f.read(b, 6) != 6 || b[0] != 'G' || b[1] != 'I' || b[2] != 'F')
        return finish(ProbeAnswer::No);
    if (f.read(b, 7) != 7)
        return finish(ProbeAnswer::No);
    ByteReader screen(b, 7);
    job.probedWidth = screen.le16();
    job.probedHeight = screen.le16();
    if (!skipColorTable(screen.u8()))
        return finish(ProbeAnswer::No);
    for (;;) {
        int c = f.readByte();
        if (c < 0 || c == kTrailer)
            return finish(ProbeAnswer::No);
        if (c == kExtension) {
            if (f.readByte() < 0)
                return finish(ProbeAnswer::No);
            for (int len; (len = f.readByte()) != 0;) {
                if (len < 0 || !f.skip(std::uint64_t(len)))
                    return finish(ProbeAnswer::No);
            }
        } else if (c == kImage) {
            if (f.read(b, 9) != 9)
                return finish(ProbeAnswer::No);
            ByteReader image(b, 9);
            image.skip(4);  // left, top
            job.probedWidth = image.le16();
            job.probedHeight = image.le16();
            if (!skipColorTable(image.u8()))
                return finish(ProbeAnswer::No);
            int codeSize = f.readByte();
            return finish(codeSize >= 2 && codeSize <= 11 ? ProbeAnswer::Yes : ProbeAnswer::No);
        }
    }
}

}  // namespace

const FormatCodec gifCodec{.probe = probeGif, .read = readGif, .write = writeGif, .abort = abortGif};
