#pragma once
// One zlib stream built from pieces that libdeflate compresses one at a time. libdeflate packs
// as well as zlib at the same level in a third of the time, but only whole buffers, each ending
// in a final block; holding a whole picture's rows for it would double the picture in memory.
// So each piece but the last has its final block turned into an ordinary one and is closed by
// an empty stored block on a byte boundary, where the next piece begins.

#include <cstddef>
#include <cstdint>
#include <memory>

struct libdeflate_compressor;
struct z_stream_s;

class ZlibPieces {
public:
    // maxPiece: the most bytes one piece holds.
    ZlibPieces(int level, std::size_t maxPiece);
    ~ZlibPieces();
    ZlibPieces(const ZlibPieces&) = delete;
    ZlibPieces& operator=(const ZlibPieces&) = delete;

    // False when the memory for the compressor and its buffers could not be had.
    bool ready() const { return ready_; }

    // Compresses the next piece (at most maxPiece bytes; the first also carries the stream's
    // header, the last its checksum). The bytes of the stream it makes stay in bytes() until the
    // next call. False when the piece could not be joined to the stream (never with a sound
    // libdeflate and zlib).
    bool add(const std::uint8_t* piece, std::size_t size, bool last);
    const std::uint8_t* bytes() const { return out_.get(); }
    std::size_t size() const { return outSize_; }

private:
    bool continueAfterPiece(std::uint8_t* deflate, std::size_t& size);

    libdeflate_compressor* compressor_ = nullptr;
    std::unique_ptr<z_stream_s> inflater_;  // finds where each piece's last block begins and ends
    bool inflaterOpen_ = false;
    std::unique_ptr<std::uint8_t[]> out_;
    std::size_t outCapacity_ = 0, outSize_ = 0;
    std::unique_ptr<std::uint8_t[]> discard_;  // the inflater's output, never read
    std::uint32_t adler_ = 1;
    bool started_ = false, ready_ = false;
};
