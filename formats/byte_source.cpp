#include "formats/byte_source.h"

#include <algorithm>
#include <cstring>

bool ByteSource::Open(const std::string& path) {
    if (!inMemory_)
        return file_.OpenForReading(path);
    at_ = 0;
    memoryOpen_ = true;
    return true;
}

void ByteSource::Close() {
    if (inMemory_)
        memoryOpen_ = false;
    else
        file_.Close();
}

std::uint64_t ByteSource::Read(void* to, std::uint64_t bytes) {
    if (!inMemory_)
        return file_.Read(to, bytes);
    if (!memoryOpen_ || at_ >= memory_.size())
        return 0;
    const std::uint64_t take = std::min<std::uint64_t>(bytes, memory_.size() - at_);
    std::memcpy(to, memory_.data() + at_, take);
    at_ += take;
    return take;
}

bool ByteSource::Seek(std::uint64_t offset) {
    if (!inMemory_)
        return file_.Seek(offset);
    if (!memoryOpen_)
        return false;
    at_ = offset;
    return true;
}

bool ByteSource::Skip(std::uint64_t bytes) {
    if (!inMemory_)
        return file_.Skip(bytes);
    return memoryOpen_ && Seek(at_ + bytes);
}

std::uint64_t ByteSource::Position() const {
    if (!inMemory_)
        return file_.Tell();
    return memoryOpen_ ? at_ : 0;
}
