/*
 * Decides what a file dialog does with the name typed into it. checkOpenName and checkSaveName go
 * from cheap tests of the text to tests on the file system, and the first one that settles the
 * matter returns its NameCheck. Directories go through checkDirectory in both, and the open check
 * ends with isLockedByOther.
 */
#include "formats/file_checks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/messages.h"

bool hasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool isLockedByOther(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened counts as not locked; checkOpenName has tested read access
    // before it asks.
    if (fd < 0)
        return false;
    // Exclusive use, as the dialog asks for it: any lock another program holds refuses it,
    // whether taken with flock or as a record lock (fcntl, lockf).
    bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    if (!locked) {
        // F_GETLK takes no lock: it overwrites probe with a conflicting one, or sets l_type to
        // F_UNLCK. The zero l_len stretches the test to the end of the file.
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }
    ::close(fd);
    return locked;
}

namespace {
NameCheck checkDirectory(HostWindow dialog, const std::string& path, const char* shown) {
    if (::access(path.c_str(), R_OK | X_OK) != 0) {
        showWarningFor(dialog, "Directory:\n\n%s\n\nis not valid.", shown);
        return NameCheck::Refuse;
    }
    return NameCheck::ChangeDirectory;
}
}  // namespace

NameCheck checkOpenName(HostWindow dialog, const std::string& path, const std::string& typed) {
    const char* shown = typed.empty() ? path.c_str() : typed.c_str();
    if (path.empty())
        return NameCheck::Refuse;
    if (hasWildcards(path))
        return NameCheck::Filter;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        showWarningFor(dialog, "Pathname:\n\n%s\n\nis not valid", shown);
        return NameCheck::Refuse;
    }
    if (S_ISDIR(st.st_mode))
        return checkDirectory(dialog, path, shown);
    // Pipes and devices are refused without a message. This must precede the lock test, whose open
    // could wait on a pipe with no writer.
    if (!S_ISREG(st.st_mode))
        return NameCheck::Refuse;
    if (::access(path.c_str(), R_OK) != 0) {
        showWarningFor(dialog, "CAN'T OPEN:\n\n%s", shown);
        return NameCheck::Refuse;
    }
    if (isLockedByOther(path)) {
        showWarningFor(dialog, "FILE ALREADY IN USE:\n\n%s", shown);
        return NameCheck::Refuse;
    }
    return NameCheck::Accept;
}

NameCheck checkSaveName(HostWindow dialog, const std::string& path, const std::string& typed) {
    const char* shown = typed.empty() ? path.c_str() : typed.c_str();
    // Unlike the open check, an empty name also answers Filter here.
    if (path.empty() || hasWildcards(path))
        return NameCheck::Filter;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return checkDirectory(dialog, path, shown);
        if (::access(path.c_str(), W_OK) != 0) {
            showWarningFor(dialog, "Cannot overwrite:\n\n%s", shown);
            return NameCheck::Refuse;
        }
        if (askYesNoFor(dialog, "FILE EXISTS:\n\n%s\n\nOK TO OVERWRITE?", shown) != kIdYes)
            return NameCheck::Refuse;
        return NameCheck::Accept;
    }
    // A new name: make sure the file can be created, and take the test file away again.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // O_EXCL makes the open fail if the name has come into being since the stat, so the unlink
    // below is reached only after this call created the file.
    if (fd < 0) {
        showWarningFor(dialog, "Cannot create:\n\n%s", shown);
        return NameCheck::Refuse;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return NameCheck::Accept;
}
