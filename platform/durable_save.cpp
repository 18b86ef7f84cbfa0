#include "platform/durable_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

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

std::string parentFolderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string resolvedSaveTarget(const std::string& path) {
    std::string current = path;
    // A link whose target does not exist yet is followed by hand, so the save creates the
    // target instead of replacing the link; the count stops a loop of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        if (char* real = ::realpath(current.c_str(), nullptr)) {
            std::string out = real;
            std::free(real);
            return out;
        }
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || std::size_t(n) >= link.size())
            return current;
        link.resize(std::size_t(n));
        current = link[0] == '/' ? link : parentFolderOf(current) + "/" + link;
    }
    return current;
}

namespace {
constexpr char kTemporaryMark[] = ".vz";
constexpr std::size_t kTemporaryMarkLength = sizeof kTemporaryMark - 1;
constexpr std::size_t kRandomLetters = 6;

bool isNameLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// ".NAME.vzXXXXXX" with a name of at least one byte and six letters or digits.
bool isTemporaryName(const char* name) {
    const std::size_t length = std::strlen(name);
    if (name[0] != '.' || length < 2 + kTemporaryMarkLength + kRandomLetters)
        return false;
    const std::size_t mark = length - kRandomLetters - kTemporaryMarkLength;
    if (std::memcmp(name + mark, kTemporaryMark, kTemporaryMarkLength) != 0)
        return false;
    for (std::size_t i = length - kRandomLetters; i < length; ++i)
        if (!isNameLetter(name[i]))
            return false;
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Folders this run has cleaned: a killed save leaves its file behind only once per run of
// its own, so a batch into one folder reads the folder once.
bool firstCleanupOf(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    // Known by its real path: "." is another folder once the current one changes.
    std::string key = folder;
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        key = real;
        std::free(real);
    }
    std::lock_guard<std::mutex> lock(mutex);
    return cleaned.insert(key).second;
}
}  // namespace

std::string temporaryPattern(const std::string& target) {
    const std::string folder = parentFolderOf(target);
    const std::string::size_type slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return (folder == "/" ? std::string("/") : folder + "/") + "." + base + kTemporaryMark + std::string(kRandomLetters, 'X');
}

// The lock is taken after the file is made, so a cleanup may have removed the name in
// between: then another is made.
int createHeldTemporary(std::string& tempPath) {
    const std::string pattern = tempPath;
    for (int attempt = 0; attempt < 10; ++attempt) {
        tempPath = pattern;
        const int fd = ::mkstemp(tempPath.data());
        if (fd < 0)
            return -1;
        struct stat opened, named;
        // A file system without locks cannot tell a running save from a stale one; its
        // cleanup then leaves every file alone, so the save goes on unheld.
        const bool held = ::flock(fd, LOCK_EX) == 0;
        if (!held || (::fstat(fd, &opened) == 0 && ::lstat(tempPath.c_str(), &named) == 0 && sameFile(opened, named)))
            return fd;
        ::close(fd);
    }
    tempPath.clear();
    return -1;
}

void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int folderFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(folderFd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        // The lock is refused while a save holds the file; the name is checked again under
        // the lock, as it may have been renamed to its target meanwhile.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
            (void)::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

int createBesideTarget(const std::string& target, std::string& tempPath) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    // A file the user may not write is not replaced behind its back by the rename.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        return -1;
    const bool replacing = ::stat(target.c_str(), &st) == 0;
    mode_t mode;
    if (replacing) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const std::string folder = parentFolderOf(target);
    if (firstCleanupOf(folder))
        removeStaleTemporaries(folder);
    tempPath.clear();
    int fd = openUnnamedIn(folder, mode & 0777);
    if (fd >= 0) {
        // Held from the start: once it takes a temporary name, a cleanup leaves it alone.
        (void)::flock(fd, LOCK_EX);
    } else {
        tempPath = temporaryPattern(target);
        fd = createHeldTemporary(tempPath);
        if (fd < 0)
            return -1;
    }
    // The replacement keeps the old file's owner where the system lets us (as root).
    if (replacing && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
        (void)::fchown(fd, st.st_uid, st.st_gid);
    ::fchmod(fd, mode);
    return fd;
}

bool nameWrittenFile(int fd, const std::string& target, std::string& tempPath) {
    if (::access(target.c_str(), F_OK) != 0 && nameUnnamed(fd, target))
        return true;
    tempPath = nameUnnamedLike(fd, temporaryPattern(target));
    return !tempPath.empty();
}

namespace {
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}
}  // namespace

bool saveFileDurably(const std::string& path, const std::string& data, bool* notCreated) {
    const std::string target = resolvedSaveTarget(path);
    std::string tempPath;
    const int fd = createBesideTarget(target, tempPath);
    if (notCreated)
        *notCreated = fd < 0;
    if (fd < 0)
        return false;
    const bool unnamed = tempPath.empty();
    bool ok = writeAll(fd, data) && flushFileData(fd) && (!unnamed || nameWrittenFile(fd, target, tempPath));
    if (ok && !tempPath.empty())
        ok = ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok && !tempPath.empty())
        ::unlink(tempPath.c_str());
    // Closed only now: the lock holds the temporary file until it has its final name.
    ::close(fd);
    if (ok)
        flushFolder(parentFolderOf(target));
    return ok;
}
