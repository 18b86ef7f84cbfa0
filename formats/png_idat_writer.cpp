/*
 * Filters rows into a piece, compresses each full piece and writes it as an IDAT chunk. After
 * ready() is true, the caller fills row() and calls addRow once per row of the height, as the
 * countdown to zero ends the stream. row() must be asked again each time, because addRow swaps the
 * buffers.
 */
#include "formats/png_idat_writer.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <new>

#include "formats/png_row_filter.h"
#include "platform/file.h"

namespace {

// Level 6, as PNG writers use by default: about the size zlib's level 6 makes, in a third of
// the time.
constexpr int kLevel = 6;
constexpr int kPixelBytes = 3;

std::size_t pieceCapacityFor(std::size_t rowBytes, int height) {
    const std::size_t line = rowBytes + 1;  // the filter type leads each row
    // Whole rows only: 1000 pixels make lines of 3001 bytes, so 698 fit. A wider line than
    // kPieceBytes still gets one row, and a low picture no more than its height.
    const std::size_t rows =
        std::clamp<std::size_t>(PngIdatWriter::kPieceBytes / line, 1, std::size_t(std::max(height, 1)));
    return rows * line;
}

}  // namespace

bool writePngChunk(FileHandle& out, const char type[4], const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    // Big-endian, as PNG wants; the length counts the data alone, the CRC covers type and data.
    for (int i = 0; i < 4; ++i)
        head[i] = std::uint8_t(size >> (24 - 8 * i));
    std::memcpy(head + 4, type, 4);
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    if (size != 0)
        crc = libdeflate_crc32(crc, data, size);  // a null buffer would start the CRC again
    std::uint8_t tail[4];
    for (int i = 0; i < 4; ++i)
        tail[i] = std::uint8_t(crc >> (24 - 8 * i));
    return out.write(head, 8) == 8 && (size == 0 || out.write(data, size) == size) && out.write(tail, 4) == 4;
}

// Each initialiser uses an earlier member, so the declaration order rowBytes_, pieceCapacity_,
// zlib_ must stay.
PngIdatWriter::PngIdatWriter(int width, int height)
    : rowBytes_(std::size_t(width) * kPixelBytes), rowsLeft_(height), pieceCapacity_(pieceCapacityFor(rowBytes_, height)),
      zlib_(kLevel, pieceCapacity_) {
    row_.reset(new (std::nothrow) std::uint8_t[rowBytes_]);
    prev_.reset(new (std::nothrow) std::uint8_t[rowBytes_]());  // the row above the first is zeros
    piece_.reset(new (std::nothrow) std::uint8_t[pieceCapacity_]);
    ready_ = row_ && prev_ && piece_ && zlib_.ready();
}

PngIdatWriter::Result PngIdatWriter::addRow(FileHandle& out) {
    std::uint8_t* to = piece_.get() + pieceSize_;
    filterRowBest(row_.get(), prev_.get(), rowBytes_, kPixelBytes, to);
    pieceSize_ += rowBytes_ + 1;
    std::swap(row_, prev_);
    const bool last = --rowsLeft_ == 0;
    // Flushing once another line would not fit keeps room for the next call's row.
    if (last || pieceSize_ + rowBytes_ + 1 > pieceCapacity_)
        return writePiece(out, last);
    return Result::Written;
}

PngIdatWriter::Result PngIdatWriter::writePiece(FileHandle& out, bool last) {
    if (!zlib_.add(piece_.get(), pieceSize_, last))
        return Result::NoMemory;
    pieceSize_ = 0;
    return writePngChunk(out, "IDAT", zlib_.bytes(), zlib_.size()) ? Result::Written : Result::WriteFailed;
}
