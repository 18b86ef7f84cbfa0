#pragma once
// The pixels of a true-colour PNG file: each row filtered into a piece of about kPieceBytes,
// each piece compressed into the one zlib stream and written as one IDAT chunk. The writer
// holds a piece and two rows, whatever the size of the picture.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/zlib_pieces.h"

class FileHandle;

// Writes one chunk: length, type, data, CRC. False when the file took fewer bytes.
bool writePngChunk(FileHandle& out, const char type[4], const std::uint8_t* data, std::size_t size);

class PngIdatWriter {
public:
    // Large enough that the pieces' seams cost nothing to speak of, small beside the picture.
    static constexpr std::size_t kPieceBytes = std::size_t(2) << 20;

    enum class Result { Written, WriteFailed, NoMemory };

    // Rows of width pixels of three bytes: red, green, blue.
    PngIdatWriter(int width, int height);

    bool ready() const { return ready_; }
    // Where the next row is to be put before addRow.
    std::uint8_t* row() { return row_.get(); }
    // Takes the row put in row(); after the picture's last row the stream is complete.
    Result addRow(FileHandle& out);

private:
    Result writePiece(FileHandle& out, bool last);

    std::size_t rowBytes_;
    int rowsLeft_;
    std::unique_ptr<std::uint8_t[]> row_, prev_, piece_;
    std::size_t pieceCapacity_, pieceSize_ = 0;
    ZlibPieces zlib_;
    bool ready_ = false;
};
