#pragma once
// Little-endian fields of a header held in memory. Every read is bounded: a field that
// would run past the data reads as 0 and the reader counts as short from then on, so a
// caller checks once after the fields it needs.

#include <cstdint>
#include <cstring>
#include <span>

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(size) {}
    explicit ByteReader(std::span<const std::uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    std::uint8_t u8() { return take(1) ? data_[at_ - 1] : 0; }
    std::uint16_t le16() {
        if (!take(2))
            return 0;
        const std::uint8_t* p = data_ + at_ - 2;
        return std::uint16_t(p[0] | (p[1] << 8));
    }
    std::uint32_t le32() {
        if (!take(4))
            return 0;
        const std::uint8_t* p = data_ + at_ - 4;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    // Copies n bytes out; false (and nothing copied) when fewer are left.
    bool bytes(void* to, std::uint64_t n) {
        if (!take(n))
            return false;
        std::memcpy(to, data_ + at_ - n, n);
        return true;
    }
    bool skip(std::uint64_t n) { return take(n); }
    void seek(std::uint64_t offset) {
        at_ = offset <= size_ ? offset : size_;
        short_ = short_ || offset > size_;
    }

    // False once a read ran past the data.
    bool ok() const { return !short_; }
    std::uint64_t offset() const { return at_; }
    std::uint64_t left() const { return size_ - at_; }

private:
    bool take(std::uint64_t n) {
        if (short_ || n > size_ - at_) {
            short_ = true;
            return false;
        }
        at_ += n;
        return true;
    }

    const std::uint8_t* data_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
    bool short_ = false;
};

// The writers' side of the same fields.
inline void putLe16(std::uint8_t* p, std::uint32_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
inline void putLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; p[2] = (v >> 16) & 0xFF; p[3] = (v >> 24) & 0xFF;
}
