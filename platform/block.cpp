#include "platform/block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <limits>

namespace {
// No single block may exceed what a size_t can address; the image code also keeps
// every block below this so that 64-bit offsets never wrap.
constexpr std::uint64_t kMaxBlock = std::uint64_t(1) << 40;
// A picture's block is touched page by page as it is filled: from this size on, large pages
// cost the kernel one fault where small ones cost five hundred.
constexpr std::uint64_t kLargeBlock = std::uint64_t(8) << 20;
constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;

void adviseLargePages(void* data, std::uint64_t bytes) {
    if (bytes < kLargeBlock)
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / kLargePage * kLargePage;
    if (begin < end)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Smaller blocks come from the allocator's own pools and cost no page faults.
constexpr std::uint64_t kReusedFrom = std::uint64_t(1) << 20;
constexpr int kKept = 4;

struct KeptBlock {
    std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
};

// Per thread, so that no lock is needed and a worker's memory stays its own.
thread_local int reuseDepth = 0;
thread_local KeptBlock kept[kKept];

// The smallest kept block that holds the size without wasting more than half of itself: a
// worker's blocks of nearly one size (a picture, the JPEG writer's coefficients) then each
// find their own again, file after file.
std::uint8_t* takeKept(std::uint64_t bytes) {
    if (reuseDepth == 0 || bytes < kReusedFrom)
        return nullptr;
    KeptBlock* best = nullptr;
    for (KeptBlock& k : kept)
        if (k.data && k.size >= bytes && k.size / 2 <= bytes && (!best || k.size < best->size))
            best = &k;
    if (!best)
        return nullptr;
    std::uint8_t* data = best->data;
    *best = {};
    std::memset(data, 0, static_cast<std::size_t>(bytes));
    return data;
}

void freeKept() {
    for (KeptBlock& k : kept) {
        std::free(k.data);
        k = {};
    }
}
}  // namespace

void Block::Release(std::uint8_t* data, std::uint64_t size) {
    if (!data)
        return;
    if (reuseDepth > 0 && size >= kReusedFrom) {
        // An empty place, else the smallest kept block gives way.
        KeptBlock* slot = &kept[0];
        for (KeptBlock& k : kept)
            if (slot->data && (!k.data || k.size < slot->size))
                slot = &k;
        if (!slot->data || slot->size < size) {
            std::free(slot->data);
            *slot = {data, size};
            return;
        }
    }
    std::free(data);
}

ScopedBlockReuse::ScopedBlockReuse() { ++reuseDepth; }

ScopedBlockReuse::~ScopedBlockReuse() {
    if (--reuseDepth == 0)
        freeKept();
}

Block Block::Allocate(std::uint64_t bytes) {
    Block b;
    if (bytes == 0 || bytes > kMaxBlock || bytes > std::numeric_limits<std::size_t>::max())
        return b;
    b.data_ = takeKept(bytes);
    if (b.data_) {
        b.size_ = bytes;
        return b;
    }
    b.data_ = static_cast<std::uint8_t*>(std::calloc(1, static_cast<std::size_t>(bytes)));
    if (b.data_) {
        b.size_ = bytes;
        adviseLargePages(b.data_, bytes);
    }
    return b;
}

void Block::DiscardPages(std::uint64_t from, std::uint64_t to) {
    if (!data_ || from >= to || to > size_)
        return;
    // A block this thread keeps goes to its next picture: pages given back now would only be
    // faulted in again, and each return interrupts every thread of the process.
    if (reuseDepth > 0 && size_ >= kReusedFrom)
        return;
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data_) + from + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data_) + to) / page * page;
    if (begin < end)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

bool Block::Resize(std::uint64_t bytes) {
    if (bytes == size_)
        return data_ != nullptr;
    if (bytes == 0 || bytes > kMaxBlock)
        return false;
    if (bytes < size_) {
        auto* shrunk = static_cast<std::uint8_t*>(std::realloc(data_, static_cast<std::size_t>(bytes)));
        if (!shrunk)
            return false;
        data_ = shrunk;
        size_ = bytes;
        return true;
    }
    // A fresh zeroed block instead of realloc and memset: the pages of a large block are then
    // only touched when they are filled, so a tiny file claiming a huge image costs no memory.
    auto* grown = static_cast<std::uint8_t*>(std::calloc(1, static_cast<std::size_t>(bytes)));
    if (!grown)
        return false;
    adviseLargePages(grown, bytes);  // before the copy touches the first pages
    if (data_)
        std::memcpy(grown, data_, static_cast<std::size_t>(size_));
    Release(data_, size_);
    data_ = grown;
    size_ = bytes;
    return true;
}

Block Block::Duplicate() const {
    if (!data_)
        return Block();
    Block copy = Allocate(size_);
    if (copy)
        std::memcpy(copy.data_, data_, static_cast<std::size_t>(size_));
    return copy;
}
