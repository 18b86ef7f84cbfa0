#include "formats/durable_save.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

int openUnnamedIn(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
    // Linking goes through /proc: without it the file could never get its name.
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    return -1;
#endif
}

bool nameUnnamed(int fd, const std::string& path) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, link, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string nameUnnamedLike(int fd, const std::string& pattern) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (pattern.size() < 6)
        return {};
    std::string name = pattern;
    // The name is not made first: the link fails on a name that exists, so a guess that is
    // taken costs only another try, and the folder sees no placeholder come and go.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t seed = std::uint64_t(now.tv_nsec) ^ (std::uint64_t(::getpid()) << 32) ^ std::uint64_t(now.tv_sec) << 40;
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        std::uint64_t bits = seed >> 16;
        for (std::size_t i = name.size() - 6; i < name.size(); ++i, bits /= 62)
            name[i] = letters[bits % 62];
        if (nameUnnamed(fd, name))
            return name;
        if (errno != EEXIST)
            break;
    }
    return {};
}

bool flushFileData(int fd) {
    if (::fdatasync(fd) == 0)
        return true;
    // A file system that cannot flush has nothing more to lose than it had.
    return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}
