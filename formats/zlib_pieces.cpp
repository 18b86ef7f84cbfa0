#include "formats/zlib_pieces.h"

#include <libdeflate.h>
#include <new>
#include <zlib.h>

namespace {

// CMF and FLG of a zlib stream: deflate with a 32 KiB window, compressed at the default level.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x9C};
// An empty stored block once its three header bits (all zero) are in: LEN 0 and its complement.
constexpr std::uint8_t kEmptyStoredLengths[4] = {0x00, 0x00, 0xFF, 0xFF};
constexpr std::size_t kTail = 1 + sizeof kEmptyStoredLengths + 4;  // the closing block or the Adler-32
constexpr std::size_t kDiscardBytes = 64 * 1024;

}  // namespace

ZlibPieces::ZlibPieces(int level, std::size_t maxPiece) {
    compressor_ = libdeflate_alloc_compressor(level);
    if (!compressor_)
        return;
    outCapacity_ = sizeof kZlibHeader + libdeflate_deflate_compress_bound(compressor_, maxPiece) + kTail;
    out_.reset(new (std::nothrow) std::uint8_t[outCapacity_]);
    discard_.reset(new (std::nothrow) std::uint8_t[kDiscardBytes]);
    inflater_.reset(new (std::nothrow) z_stream{});
    if (!out_ || !discard_ || !inflater_)
        return;
    inflaterOpen_ = inflateInit2(inflater_.get(), -MAX_WBITS) == Z_OK;  // raw deflate, no header
    ready_ = inflaterOpen_;
}

ZlibPieces::~ZlibPieces() {
    if (inflaterOpen_)
        inflateEnd(inflater_.get());
    libdeflate_free_compressor(compressor_);
}

bool ZlibPieces::add(const std::uint8_t* piece, std::size_t size, bool last) {
    outSize_ = 0;
    if (!started_) {
        out_[0] = kZlibHeader[0];
        out_[1] = kZlibHeader[1];
        outSize_ = sizeof kZlibHeader;
        started_ = true;
    }
    std::uint8_t* deflate = out_.get() + outSize_;
    std::size_t packed = libdeflate_deflate_compress(compressor_, piece, size, deflate, outCapacity_ - outSize_ - kTail);
    if (packed == 0)
        return false;
    adler_ = libdeflate_adler32(adler_, piece, size);
    if (last) {
        for (int shift = 24; shift >= 0; shift -= 8)
            deflate[packed++] = std::uint8_t(adler_ >> shift);
    } else if (!continueAfterPiece(deflate, packed)) {
        return false;
    }
    outSize_ += packed;
    return true;
}

// zlib's inflater, asked to stop at each block boundary, tells where each block begins and,
// after the final one, how many bits of its last byte are padding: the two places to mend.
bool ZlibPieces::continueAfterPiece(std::uint8_t* deflate, std::size_t& size) {
    z_stream& z = *inflater_;
    if (inflateReset(&z) != Z_OK)
        return false;
    z.next_in = deflate;
    z.avail_in = uInt(size);
    std::size_t blockStart = 0, end = 0;  // in bits from the piece's first byte
    for (;;) {
        z.next_out = discard_.get();
        z.avail_out = uInt(kDiscardBytes);
        const int result = inflate(&z, Z_BLOCK);
        if (result != Z_OK)
            return false;  // the piece ended before its final block did
        const bool atBoundary = z.data_type & 128, finalDone = z.data_type & 64;
        if (!atBoundary)
            continue;
        const std::size_t here = std::size_t(z.total_in) * 8 - std::size_t(z.data_type & 7);
        if (finalDone) {
            end = here;
            break;
        }
        blockStart = here;
    }
    deflate[blockStart / 8] &= std::uint8_t(~(1u << (blockStart % 8)));  // BFINAL off
    size = (end + 7) / 8;
    const unsigned usedBits = unsigned(end % 8);
    if (usedBits != 0)
        deflate[size - 1] &= std::uint8_t((1u << usedBits) - 1);
    const unsigned freeBits = usedBits == 0 ? 0 : 8 - usedBits;
    if (freeBits < 3)
        deflate[size++] = 0;  // the stored block's header runs into a byte of its own
    for (std::uint8_t b : kEmptyStoredLengths)
        deflate[size++] = b;
    return true;
}
