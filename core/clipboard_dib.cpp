/*
 * Converts between an image in memory and a packed bitmap block: header, colour table and pixel
 * rows in one run of bytes. Writing sizes one buffer for the three parts and fills it while the
 * image is locked. Reading first proves from the header that the table and all rows lie inside the
 * block, and only then creates the target image. Rows are then unpacked to one byte per pixel for
 * 1, 4 and 8 bits, or three for 24 and 32.
 */
#include "core/clipboard_dib.h"

#include <cstring>

#include "core/dibimage.h"
#include "core/image_lock.h"

namespace {
constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3;
constexpr std::size_t kFileHeaderBytes = 14;

// The top byte is widened to unsigned before its shift, since shifting it as an int could reach
// the sign bit.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
}  // namespace

std::vector<std::uint8_t> MakeClipboardDib(const DIBImage& image) {
    std::vector<std::uint8_t> out;
    ImageLock lock(image);
    // A failed lock gives the same empty result as a failed allocation.
    if (!lock)
        return out;
    const int colors = image.NumColors();
    const std::uint64_t rows = image.ImageBytes();
    try {
        out.resize(kInfoHeaderBytes + std::size_t(colors) * 4 + rows);
    } catch (const std::bad_alloc&) {
        return {};
    }
    BitmapInfoHeader header = *image.HeaderPtr();
    header.biSize = kInfoHeaderBytes;
    header.biCompression = kBiRgb;
    header.biSizeImage = std::uint32_t(rows);
    header.biClrUsed = header.biClrImportant = std::uint32_t(colors);
    std::memcpy(out.data(), &header, kInfoHeaderBytes);
    std::memcpy(out.data() + kInfoHeaderBytes, image.ColorsPtr(), std::size_t(colors) * 4);
    std::memcpy(out.data() + kInfoHeaderBytes + std::size_t(colors) * 4, image.BitsPtr(), rows);
    return out;
}

DibReadResult ReadClipboardDib(const std::uint8_t* data, std::size_t size, DIBImage& into) {
    std::size_t start = 0, pixelsAt = 0;
    // Asking for 54 bytes here keeps size - start from wrapping below zero in the next check.
    if (size >= kFileHeaderBytes + 40 && data[0] == 'B' && data[1] == 'M') {
        start = kFileHeaderBytes;
        pixelsAt = le32(data + 10);
    }
    if (size - start < 40)
        return DibReadResult::NotAnImage;
    const std::uint8_t* h = data + start;
    const std::uint32_t headerSize = le32(h);
    const std::int64_t width = std::int32_t(le32(h + 4));
    // Held in 64 bits so that negating the lowest 32-bit height cannot overflow.
    const std::int64_t signedHeight = std::int32_t(le32(h + 8));
    const int bits = le16(h + 14);
    const std::uint32_t compression = le32(h + 16);
    const std::uint32_t used = le32(h + 32);
    const bool topDown = signedHeight < 0;
    const std::int64_t height = topDown ? -signedHeight : signedHeight;
    if (headerSize < 40 || headerSize > size - start || le16(h + 12) != 1)
        return DibReadResult::NotAnImage;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return DibReadResult::NotAnImage;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return DibReadResult::NotAnImage;
    std::size_t masks = 0;
    // A 40-byte header is followed by three 4-byte masks, which the colour table offset must skip;
    // longer headers hold them inside.
    if (compression == kBiBitfields && bits == 32)
        masks = headerSize == 40 ? 12 : 0;
    else if (compression != kBiRgb)
        return DibReadResult::NotAnImage;
    const std::uint32_t maxColors = bits <= 8 ? 1u << bits : 0;
    if (used > 256 || (bits <= 8 && used > maxColors))
        return DibReadResult::NotAnImage;
    const int colors = bits <= 8 ? int(used ? used : maxColors) : 0;
    // For a bitmap file of 8 bits with 256 colours and a 40-byte header, the table starts at 54
    // and ends at 1078.
    const std::uint64_t tableAt = start + std::uint64_t(headerSize) + masks;
    const std::uint64_t tableEnd = tableAt + std::uint64_t(colors) * 4;
    if (tableEnd > size)
        return DibReadResult::NotAnImage;
    // The file header's offset counts from the start of the data, so start is not added; zero or
    // an offset inside the table falls back to the table's end.
    const std::uint64_t rowsAt = pixelsAt && pixelsAt >= tableEnd ? pixelsAt : tableEnd;
    const std::uint64_t stride = strideFor(width, bits);
    // Testing rowsAt first keeps the subtraction from wrapping.
    if (rowsAt > size || stride * std::uint64_t(height) > size - rowsAt)
        return DibReadResult::NotAnImage;

    RGBQuad table[256] = {};
    if (colors)
        std::memcpy(table, data + tableAt, std::size_t(colors) * 4);
    // Every check comes before this call, so a rejected block leaves the target image untouched.
    if (!into.Create(int(width), int(height), colors == 0, colors ? table : nullptr, colors, 0))
        return DibReadResult::NoMemory;
    ImageLock lock(into);
    if (!lock)
        return DibReadResult::NoMemory;
    for (std::int64_t y = 0; y < height; ++y) {
        // Picture row y from the top, wherever the block keeps it.
        const std::uint8_t* src = data + rowsAt + stride * std::uint64_t(topDown ? y : height - 1 - y);
        std::uint8_t* dst = into.RowPtr(int(y));
        for (std::int64_t x = 0; x < width; ++x) {
            switch (bits) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            case 1: dst[x] = std::uint8_t((src[x >> 3] >> (7 - (x & 7))) & 1); break;
            // Even columns take the high half of the byte: x = 5 reads the low half of byte 2.
            case 4: dst[x] = std::uint8_t((src[x >> 1] >> (x & 1 ? 0 : 4)) & 15); break;
            case 8: dst[x] = src[x]; break;
            case 24: std::memcpy(dst + 3 * x, src + 3 * x, 3); break;
            // The fourth byte of each source pixel is dropped.
            case 32: std::memcpy(dst + 3 * x, src + 4 * x, 3); break;
            }
            // An index past the colours shows colour 0 rather than a colour nobody set.
            if (bits <= 8 && dst[x] >= colors)
                dst[x] = 0;
        }
    }
    return DibReadResult::Ok;
}
