#pragma once
// Where a reader takes its bytes from: an open file, or a span of memory (tests and fuzz
// targets). Reads return how many bytes arrived and never run past the data; seeking past
// the end succeeds, as it does on a file, and the reads after it give nothing. A file is
// read through a window of its own, so byte and pixel reads cost no call into the library.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "platform/file.h"

class ByteSource {
public:
    ByteSource() = default;
    // The source reads these bytes instead of a file; they must outlive the source.
    explicit ByteSource(std::span<const std::uint8_t> bytes) : memory_(bytes), inMemory_(true) {}

    // Opens the file, or starts the memory over. False when the file cannot be opened.
    bool open(const std::string& path);
    bool isOpen() const { return inMemory_ ? memoryOpen_ : file_.isOpen(); }
    void close();

    std::uint64_t read(void* to, std::uint64_t bytes);
    // One byte, or -1 at the end.
    int readByte() { return next_ < end_ ? *next_++ : refillAndReadByte(); }
    bool seek(std::uint64_t offset);
    bool skip(std::uint64_t bytes);
    std::uint64_t position() const;
    // Bytes of the whole file or memory; the largest figure when it cannot be told (a pipe).
    std::uint64_t size();

    bool inMemory() const { return inMemory_; }
    // Why the file could not be opened (an errno value), 0 when that is not known.
    int openError() const { return inMemory_ ? 0 : file_.error(); }
    // The open file at the reader's position, for the JPEG codec; nullptr when reading memory.
    std::FILE* stream();
    std::span<const std::uint8_t> memory() const { return memory_; }

private:
    static constexpr std::size_t kWindowBytes = 1 << 16;
    int refillAndReadByte();
    bool refill();
    void dropWindow();

    FileHandle file_;
    std::unique_ptr<std::uint8_t[]> window_;
    std::uint64_t windowStart_ = 0;  // file offset of window_[0]
    std::span<const std::uint8_t> memory_;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool inMemory_ = false;
    bool memoryOpen_ = false;
};
