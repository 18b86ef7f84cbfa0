#include "formats/durable_save.h"

#include <cerrno>
#include <cstdio>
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
