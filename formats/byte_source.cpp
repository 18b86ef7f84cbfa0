#include "formats/byte_source.h"

#include <algorithm>
#include <cstring>

bool ByteSource::open(const std::string& path) {
    if (!inMemory_)
        return file_.OpenForReading(path);
    at_ = 0;
    memoryOpen_ = true;
    return true;
}

void ByteSource::close() {
    if (inMemory_)
        memoryOpen_ = false;
    else
        file_.close();
}

std::uint64_t ByteSource::read(void* to, std::uint64_t bytes) {
    if (!inMemory_)
        return file_.read(to, bytes);
    if (!memoryOpen_ || at_ >= memory_.size())
        return 0;
    const std::uint64_t take = std::min<std::uint64_t>(bytes, memory_.size() - at_);
    std::memcpy(to, memory_.data() + at_, take);
    at_ += take;
    return take;
}

bool ByteSource::seek(std::uint64_t offset) {
    if (!inMemory_)
        return file_.seek(offset);
    if (!memoryOpen_)
        return false;
    at_ = offset;
    return true;
}

bool ByteSource::skip(std::uint64_t bytes) {
    if (!inMemory_)
        return file_.skip(bytes);
    return memoryOpen_ && seek(at_ + bytes);
}

std::uint64_t ByteSource::position() const {
    if (!inMemory_)
        return file_.tell();
    return memoryOpen_ ? at_ : 0;
}
