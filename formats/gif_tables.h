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
    bool IsReady() const { return !prefix_.empty(); }

    // Decoder tables
    std::uint16_t* prefix() { return reinterpret_cast<std::uint16_t*>(prefix_.data()); }
    std::uint8_t* suffix() { return suffix_.data(); }
    std::uint8_t* stack() { return stack_.data(); }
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
        int stackTop = 0;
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
    Block prefix_, suffix_, stack_;
    Block slots_;
};
