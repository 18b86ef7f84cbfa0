#pragma once
// The GIF decoder's and encoder's tables and state, allocated once for the whole run so
// that no file costs an allocation. One GIF read or write runs at a time.

#include <cstdint>

#include "platform/block.h"

class GifTables {
public:
    static constexpr int kMaxCodes = 4096;     // 12-bit codes
    static constexpr int kHashSlots = 8192;    // at most half full at 4096 codes
    static constexpr int kBlockBufferBytes = 2 + 255;

    // False when the tables cannot be had (start-up then stops with "Not enough memory !").
    bool Allocate();
    bool IsReady() const { return !pieces_.empty(); }

    // Decoder tables. A code's string is cut into pieces of 8 bytes from its start: lastPiece
    // holds its final piece (1 to 8 bytes, zeros after them), and pieceInfo its length in the
    // low 12 bits and, above them, the code of the string that ends before that piece.
    // spill holds a string that runs past the end of a row, and room for a whole piece after it.
    static constexpr int kPieceBytes = 8;
    static constexpr int kSpillBytes = kMaxCodes + kPieceBytes;
    std::uint64_t* lastPiece() { return reinterpret_cast<std::uint64_t*>(pieces_.data()); }
    std::uint32_t* pieceInfo() { return reinterpret_cast<std::uint32_t*>(info_.data()); }
    std::uint8_t* spill() { return spill_.data(); }
    // Encoder hash, one word a slot: prefix code << 20 | suffix byte << 12 | code; 0 is empty
    // (no string has a code below 6).
    std::uint32_t* hashSlots() { return reinterpret_cast<std::uint32_t*>(slots_.data()); }

    struct Decoder {
        int minCodeSize = 0;
        int codeSize = 0;
        int clearCode = 0;
        int endCode = 0;
        int limitCode = 0;
        int nextFree = 0;
        int oldCode = 0;
        int firstCode = 0;
        bool firstCall = true;
        bool outOfBlocks = false;
        // Two spare bytes: the 3-byte fetch of a code that starts in the last byte reaches past it.
        std::uint8_t buffer[kBlockBufferBytes + 2] = {};
        int curBit = 0;
        int lastBit = 0;
        int lastByte = 2;
        int spillAt = 0;    // the next byte of spill for the next row
        int spillLeft = 0;  // bytes of spill still to go into rows
    } decoder;

    struct Encoder {
        int initialBits = 0;
        int bits = 0;
        int maxCode = 0;
        int clearCode = 0;
        int endCode = 0;
        int nextFree = 0;
        bool firstByte = true;
        int waiting = 0;
        std::uint32_t accumulator = 0;
        int bitCount = 0;
        std::uint8_t packet[1 + 255] = {};
        int packetFill = 0;
    } encoder;

private:
    Block pieces_, info_, spill_;
    Block slots_;
};
