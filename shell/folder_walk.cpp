#include "shell/folder_walk.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "formats/dispatch.h"
#include "formats/file_job.h"
#include "formats/image_format.h"

namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t kTargaHeaderBytes = 18;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Compares the digit runs at a[i] and b[j] by value; moves i and j past them.
int compareNumbers(const std::string& a, std::size_t& i, const std::string& b, std::size_t& j) {
    while (i < a.size() && a[i] == '0') ++i;
    while (j < b.size() && b[j] == '0') ++j;
    const std::size_t si = i, sj = j;
    while (i < a.size() && isDigit(a[i])) ++i;
    while (j < b.size() && isDigit(b[j])) ++j;
    if (i - si != j - sj)
        return i - si < j - sj ? -1 : 1;
    const int c = a.compare(si, i - si, b, sj, j - sj);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
}  // namespace

bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            if (const int c = compareNumbers(a, i, b, j))
                return c < 0;
            continue;
        }
        const int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb)
            return ca < cb;
        ++i, ++j;
    }
    if ((i < a.size()) != (j < b.size()))
        return j < b.size();
    return a < b;
}

std::vector<std::string> picturesInFolder(Engine& engine, const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), naturalLess);
    std::vector<std::string> pictures;
    for (const std::string& name : names) {
        const std::string path = (fs::path(folder) / name).string();
        FileJob job(path);
        const int format = probeFormat(engine, job);
        // The Targa test takes any file shorter than its header, for the reader to call short;
        // such a file is no picture to step to.
        std::error_code sizeError;
        if (format == Targa && fs::file_size(path, sizeError) < kTargaHeaderBytes)
            continue;
        if (format != NoFormat && format != CannotOpen)
            pictures.push_back(path);
    }
    return pictures;
}

void FolderWalk::locate(Engine& engine, const std::string& path) {
    const fs::path full = fs::absolute(fs::path(path)).lexically_normal();
    const std::string folder = full.parent_path().string();
    if (folder != folder_) {
        folder_ = folder;
        files_ = picturesInFolder(engine, folder);
    }
    const auto it = std::find(files_.begin(), files_.end(), full.string());
    current_ = it == files_.end() ? -1 : int(it - files_.begin());
}

std::string FolderWalk::step(int direction) const {
    const int n = count();
    if (n == 0 || (n == 1 && current_ == 0))
        return {};
    if (current_ < 0)
        return direction > 0 ? files_.front() : files_.back();
    return files_[std::size_t(((current_ + direction) % n + n) % n)];
}

std::string titleWithFolderPlace(const std::string& title, const std::string& fileName, int place, int count) {
    if (place < 1 || count < 1 || title.compare(0, fileName.size(), fileName) != 0)
        return title;
    return title.substr(0, fileName.size()) + " [" + std::to_string(place) + " of " + std::to_string(count) + "]" +
           title.substr(fileName.size());
}
