#include "multi/name_list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/durable_save.h"
#include "services/messages.h"

namespace {
// Splits checked text into lines; false on a NUL byte or a line past the limit.
bool splitLines(const std::string& text, std::vector<std::string>& lines) {
    if (text.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Measured after the carriage return is gone, so 4096 characters pass with either kind of
        // line end.
        if (line.size() > std::size_t(kNameListMaxLine))
            return false;
        if (!line.empty())
            lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

// A pipe with no writer would wait for ever, and a device may never end: only a regular
// file is a list. The open itself does not wait.
std::FILE* openRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

}  // namespace

bool readNameList(const std::string& path, std::vector<std::string>& names) {
    std::FILE* f = openRegularFile(path);
    if (!f) {
        showWarning("Error opening: %s !", path.c_str());
        return false;
    }
    // Read one byte past the limit so that a file growing while it is read is still caught.
    std::string text;
    char buffer[65536];
    bool tooBig = false;
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
        if (text.size() > std::size_t(kNameListMaxBytes)) {
            tooBig = true;
            break;
        }
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    std::vector<std::string> lines;
    if (tooBig || readError || !splitLines(text, lines)) {
        showWarning("Error reading: %s !", path.c_str());
        return false;
    }
    names.insert(names.end(), lines.begin(), lines.end());
    return true;
}

bool writeNameList(const std::string& path, const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + '\n';
    bool notCreated = false;
    if (saveFileDurably(path, text, &notCreated))
        return true;
    showWarning(notCreated ? "Error creating: %s !" : "Error writing: %s !", path.c_str());
    return false;
}
