/*
 * Hands a decoder its input as one pointer and length, borrowed or owned.
 */
#include "formats/whole_input.h"

#include "formats/picture_budget.h"

bool takeWholeInput(ByteSource& in, std::uint64_t largest, Block& owned, const std::uint8_t*& data, std::size_t& size) {
    if (in.inMemory()) {
        data = in.memory().data();
        size = in.memory().size();
        return true;
    }
    const std::uint64_t bytes = in.size();
    if (bytes > largest || !blockFitsMemory(bytes) || !(owned = Block::Allocate(bytes)))
        return false;
    // After a short read, size is the count read, not the block's length.
    size = std::size_t(in.read(owned.data(), bytes));
    data = owned.data();
    return true;
}
