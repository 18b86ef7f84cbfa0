/*
 * Gets the memory blocks behind the GIF code tables.
 */
#include "formats/gif_tables.h"

bool GifTables::Allocate() {
    pieces_ = Block::Allocate(kMaxCodes * sizeof(std::uint64_t));
    info_ = Block::Allocate(kMaxCodes * sizeof(std::uint32_t));
    spill_ = Block::Allocate(kSpillBytes);
    slots_ = Block::Allocate(kHashSlots * sizeof(std::uint32_t));
    if (pieces_ && info_ && spill_ && slots_)
        return true;
    // IsReady looks at pieces_ alone, so emptying it marks the whole set as missing.
    pieces_.Free();
    return false;
}
