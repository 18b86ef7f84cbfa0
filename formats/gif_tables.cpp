#include "formats/gif_tables.h"

bool GifTables::Allocate() {
    prefix_ = Block::Allocate(kMaxCodes * sizeof(std::uint16_t));
    suffix_ = Block::Allocate(kMaxCodes);
    stack_ = Block::Allocate(kMaxCodes);
    slotCode_ = Block::Allocate(kHashSlots * sizeof(std::uint16_t));
    slotPrefix_ = Block::Allocate(kHashSlots * sizeof(std::uint16_t));
    slotSuffix_ = Block::Allocate(kHashSlots);
    if (prefix_ && suffix_ && stack_ && slotCode_ && slotPrefix_ && slotSuffix_)
        return true;
    prefix_.Free();
    return false;
}
