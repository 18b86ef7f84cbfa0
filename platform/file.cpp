#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::size_t kStreamBuffer = 1 << 16;
// How much written data waits before the system is asked to start putting it on the disk.
constexpr std::uint64_t kWritebackStep = 1 << 20;
}

void FileHandle::giveBuffer() {
    if (!buffer_)
        buffer_.reset(new (std::nothrow) char[kStreamBuffer]);
    std::setvbuf(f_, buffer_.get(), _IOFBF, kStreamBuffer);
}

bool FileHandle::OpenForReading(const std::string& path) {
    close();
    error_ = 0;
    // Opened without waiting, so a named pipe with no writer cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    // A folder opens here but holds no file to read; a pipe or socket could not be read
    // again by each identification test.
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : 0;
        ::close(fd);
        return false;
    }
    f_ = ::fdopen(fd, "rb");
    if (!f_) {
        ::close(fd);
        return false;
    }
    giveBuffer();
    return true;
}

bool FileHandle::adoptForWriting(int fd) {
    close();
    error_ = 0;
    f_ = ::fdopen(fd, "wb");
    if (!f_) {
        ::close(fd);
        return false;
    }
    giveBuffer();
    writeback_ = true;
    unstarted_ = 0;
    return true;
}

void FileHandle::startWriteback() {
    unstarted_ = 0;
#ifdef SYNC_FILE_RANGE_WRITE
    // Only starts the writing, without waiting; what the stream still buffers follows later.
    // A pipe or a device answers with an error, and there is nothing to start.
    (void)::sync_file_range(::fileno(f_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

std::uint64_t FileHandle::read(void* buffer, std::uint64_t bytes) {
    if (!f_ || bytes == 0)
        return 0;
    return std::fread(buffer, 1, static_cast<std::size_t>(bytes), f_);
}

std::uint64_t FileHandle::write(const void* buffer, std::uint64_t bytes) {
    if (!f_ || bytes == 0)
        return 0;
    // A large write goes in steps, so that the disk takes the first ones while the later
    // ones are copied: a whole picture in one call would leave it all to the final flush.
    const auto* from = static_cast<const std::uint8_t*>(buffer);
    std::uint64_t written = 0;
    while (written < bytes) {
        const std::uint64_t step = writeback_ ? std::min(bytes - written, kWritebackStep - unstarted_) : bytes - written;
        const std::uint64_t done = std::fwrite(from + written, 1, static_cast<std::size_t>(step), f_);
        written += done;
        if (done < step) {
            if (error_ == 0)
                error_ = errno;
            break;
        }
        if (writeback_ && (unstarted_ += done) >= kWritebackStep)
            startWriteback();
    }
    return written;
}

bool FileHandle::seek(std::uint64_t offset) {
    return f_ && fseeko(f_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool FileHandle::skip(std::uint64_t bytes) {
    return f_ && fseeko(f_, static_cast<off_t>(bytes), SEEK_CUR) == 0;
}

std::uint64_t FileHandle::tell() const {
    if (!f_)
        return 0;
    off_t at = ftello(f_);
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

bool FileHandle::close() {
    if (!f_)
        return true;
    bool ok = std::ferror(f_) == 0;
    const bool closed = std::fclose(f_) == 0;
    if (!closed && error_ == 0)
        error_ = errno;
    ok = closed && ok;
    f_ = nullptr;
    writeback_ = false;
    return ok;
}
