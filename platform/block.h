#pragma once
// A movable, zero-filled memory block with exactly one owner.
// It stands where global memory handles stood: allocation failure gives an empty
// block, never an exception, and Lock/Unlock keep their nesting count.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

class Block {
public:
    Block() = default;
    ~Block() { Release(data_, size_); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block(Block&& other) noexcept { swap(other); }
    Block& operator=(Block&& other) noexcept {
        if (this != &other) {
            Block dead(std::move(*this));
            swap(other);
        }
        return *this;
    }

    // A zero-filled block of the given size; empty when the memory cannot be had.
    static Block Allocate(std::uint64_t bytes);

    explicit operator bool() const { return data_ != nullptr; }
    bool empty() const { return data_ == nullptr; }
    std::uint64_t size() const { return size_; }

    // Grows or shrinks the block, zero-filling new bytes. False (block unchanged) on failure.
    bool Resize(std::uint64_t bytes);
    // A byte copy of this block; empty when this one is empty or memory runs out.
    Block Duplicate() const;
    void Free() { Block dead(std::move(*this)); }
    // Gives the memory of the whole pages inside bytes [from, to) back to the system; they
    // read as zeros afterwards. For a writer whose caller drops the block once it is written.
    // A large block keeps its pages while its thread keeps blocks (ScopedBlockReuse).
    void DiscardPages(std::uint64_t from, std::uint64_t to);

    std::uint8_t* Lock() { ++locks_; return data_; }
    void Unlock() { if (locks_ > 0) --locks_; }
    int LockCount() const { return locks_; }

    // Direct access for code that already holds the block's owner.
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }

    void swap(Block& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(locks_, other.locks_);
    }

private:
    static void Release(std::uint8_t* data, std::uint64_t size);

    std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
    int locks_ = 0;
};

// While alive, large blocks freed on this thread are kept and handed out again, zeroed,
// for the next block of about their size: a batch worker then reads file after file into
// memory it has touched already instead of having fresh pages faulted in for each.
class ScopedBlockReuse {
public:
    ScopedBlockReuse();
    ~ScopedBlockReuse();
    ScopedBlockReuse(const ScopedBlockReuse&) = delete;
    ScopedBlockReuse& operator=(const ScopedBlockReuse&) = delete;
};
