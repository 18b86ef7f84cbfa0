/*
 * Serves bytes from memory or from a file through one pair of pointers, next_ and end_, so both
 * share the same copy loop. For memory they span the whole block; for a file they span a window
 * that is refilled when they meet. While a window is held, the file's own position is at the
 * window's end, ahead of the reader, so the reader's offset is worked out from windowStart_ and
 * next_.
 */
#include "formats/byte_source.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

bool ByteSource::open(const std::string& path) {
    if (inMemory_) {
        memoryOpen_ = true;
        next_ = memory_.data();
        end_ = next_ + memory_.size();
        return true;
    }
    dropWindow();
    windowStart_ = 0;
    return file_.OpenForReading(path);
}

void ByteSource::close() {
    next_ = end_ = nullptr;
    if (inMemory_)
        memoryOpen_ = false;
    else
        file_.close();
}

void ByteSource::dropWindow() { next_ = end_ = nullptr; }

bool ByteSource::refill() {
    if (inMemory_ || !file_.isOpen())
        return false;
    if (!window_)
        window_ = std::make_unique<std::uint8_t[]>(kWindowBytes);
    // The offset must be taken before the read, which moves the file on by the bytes it gets.
    windowStart_ = file_.tell();
    const std::uint64_t got = file_.read(window_.get(), kWindowBytes);
    next_ = window_.get();
    end_ = next_ + got;
    return got > 0;
}

int ByteSource::refillAndReadByte() { return refill() ? *next_++ : -1; }

std::uint64_t ByteSource::read(void* to, std::uint64_t bytes) {
    auto* out = static_cast<std::uint8_t*>(to);
    std::uint64_t done = 0;
    while (done < bytes) {
        if (next_ == end_) {
            // Large reads go straight to the file; small ones through the window.
            if (!inMemory_ && bytes - done >= kWindowBytes && file_.isOpen()) {
                // The window is used up here, so the file already stands at the reader's offset.
                // Dropping the window makes position() ask the file after the direct read.
                dropWindow();
                done += file_.read(out + done, bytes - done);
                break;
            }
            if (!refill())
                break;
        }
        const std::uint64_t take = std::min<std::uint64_t>(bytes - done, std::uint64_t(end_ - next_));
        std::memcpy(out + done, next_, take);
        next_ += take;
        done += take;
    }
    return done;
}

bool ByteSource::seek(std::uint64_t offset) {
    if (inMemory_) {
        if (!memoryOpen_)
            return false;
        // Past the end the source stays empty, as a file read past its end does.
        next_ = memory_.data() + std::min<std::uint64_t>(offset, memory_.size());
        end_ = memory_.data() + memory_.size();
        return true;
    }
    // A target inside the window only moves next_: with windowStart_ 65536, offset 65546 becomes
    // window byte 10. The window's end counts as inside, since the file stands there and the next
    // refill carries on from it.
    if (next_ && offset >= windowStart_ && offset <= windowStart_ + std::uint64_t(end_ - window_.get())) {
        next_ = window_.get() + (offset - windowStart_);
        return true;
    }
    dropWindow();
    return file_.seek(offset);
}

bool ByteSource::skip(std::uint64_t bytes) { return isOpen() && seek(position() + bytes); }

std::uint64_t ByteSource::position() const {
    if (inMemory_)
        return memoryOpen_ ? std::uint64_t(next_ - memory_.data()) : 0;
    if (next_)
        return windowStart_ + std::uint64_t(next_ - window_.get());
    return file_.tell();
}

std::FILE* ByteSource::stream() {
    if (inMemory_)
        return nullptr;
    if (next_) {
        // The file has run ahead by the unread bytes, so it is moved back to the reader's offset
        // before the caller uses it. The offset must be taken first, because position() needs the
        // window.
        const std::uint64_t at = position();
        dropWindow();
        file_.seek(at);
    }
    return file_.stream();
}

std::uint64_t ByteSource::size() {
    if (inMemory_)
        return memoryOpen_ ? memory_.size() : 0;
    struct stat st;
    std::FILE* f = file_.stream();
    if (!f || ::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
        return UINT64_MAX;
    return std::uint64_t(st.st_size);
}
