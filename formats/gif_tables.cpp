/*
 * Gets all four GIF work blocks or reports failure.
 */
#include "formats/gif_tables.h"

bool GifTables::Allocate() {
    prefix_ = Block::Allocate(kMaxCodes * sizeof(std::uint16_t));
    suffix_ = Block::Allocate(kMaxCodes);
    stack_ = Block::Allocate(kMaxCodes);
    slots_ = Block::Allocate(kHashSlots * sizeof(std::uint32_t));
    if (prefix_ && suffix_ && stack_ && slots_)
        return true;
    // IsReady tests prefix_ alone, so it must not stay set after a partial allocation.
    prefix_.Free();
    return false;
}
