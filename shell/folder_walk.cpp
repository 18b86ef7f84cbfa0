/*
 * Lists a folder's regular files in natural order and finds the neighbouring pictures by probing
 * file contents. locate() sets the listing and the current position, and step() and countSome()
 * then work on them through decide(), which stores each verdict so that no name is probed twice
 * for one listing. place() and count() give figures only when no name is left undecided.
 */
#include "shell/folder_walk.h"

#include <algorithm>
#include <filesystem>

#include <dirent.h>
#include <sys/stat.h>

#include "formats/dispatch.h"
#include "formats/file_job.h"
#include "formats/image_format.h"

namespace fs = std::filesystem;

// A folder that cannot be opened gives an empty list, the same as one without files.
std::vector<std::string> namesInFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        bool regular = e->d_type == DT_REG;
        // The entry type does not settle links, and some file systems report none at all. stat
        // follows the link, so a link to a file counts, while a dangling one fails and is left
        // out.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat info {};
            regular = ::stat((folder + "/" + e->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (regular)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    // locate() searches this list by halving with the same comparison, so the order must stay
    // naturalLess.
    std::sort(names.begin(), names.end(), naturalLess);
    return names;
}

bool isPictureFile(Engine& engine, const std::string& path) {
    FileJob job(path);
    const int format = probeFormat(engine, job);
    // probedTooShort is read after probeFormat has run on the job; a file with a known format is
    // still refused when it is set.
    return format != NoFormat && format != CannotOpen && !job.probedTooShort;
}

std::vector<std::string> picturesInFolder(Engine& engine, const std::string& folder) {
    std::vector<std::string> pictures;
    for (const std::string& name : namesInFolder(folder)) {
        std::string path = (fs::path(folder) / name).string();
        if (isPictureFile(engine, path))
            pictures.push_back(std::move(path));
    }
    return pictures;
}

void FolderWalk::locate(const std::string& path) {
    const fs::path full = fs::absolute(fs::path(path)).lexically_normal();
    const std::string folder = full.parent_path().string();
    // A name added, removed or renamed changes the folder's time: the names are read again.
    struct stat info {};
    Stamp stamp;
    if (::stat(folder.c_str(), &info) == 0)
        stamp = {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, (long long)info.st_ino};
    // The inode tells a folder replaced under the same name from the old one. Seconds stay at -1
    // when stat fails, which forces a fresh reading each time.
    if (folder != folder_ || stamp != stamp_ || stamp.seconds < 0) {
        folder_ = folder;
        stamp_ = stamp;
        names_ = namesInFolder(folder);
        kinds_.assign(names_.size(), Undecided);
        undecided_ = names_.size();
    }
    const std::string name = full.filename().string();
    const auto it = std::lower_bound(names_.begin(), names_.end(), name, naturalLess);
    // For an unlisted name this is where it would be inserted, which can be names_.size(), one
    // past the last entry.
    current_ = std::size_t(it - names_.begin());
    currentListed_ = it != names_.end() && *it == name;
}

bool FolderWalk::decide(Engine& engine, std::size_t i) {
    if (kinds_[i] == Undecided) {
        kinds_[i] = isPictureFile(engine, folder_ + "/" + names_[i]) ? Picture : Other;
        --undecided_;
    }
    return kinds_[i] == Picture;
}

// Only finds the file: current_ does not move, so locate() has to be called with the result before
// the next step.
std::string FolderWalk::step(Engine& engine, int direction) {
    const std::size_t n = names_.size();
    if (n == 0)
        return {};
    // From an unlisted file, the names on either side of where it would stand.
    std::size_t i = current_ % n;
    // With a, c, e listed and d current, current_ is 2. Forward starts from 1 so that the first
    // move lands on e; backward starts from 2 and lands on c.
    if (!currentListed_ && direction > 0)
        i = (current_ + n - 1) % n;
    for (std::size_t tried = 0; tried < n; ++tried) {
        i = direction > 0 ? (i + 1) % n : (i + n - 1) % n;
        // The n-th try comes back to the start, where a listed current file is passed over so it
        // is never its own neighbour.
        if ((i != current_ || !currentListed_) && decide(engine, i))
            return folder_ + "/" + names_[i];
    }
    return {};
}

bool FolderWalk::countSome(Engine& engine, int budget) {
    // Only names still undecided use up the budget; those step() has decided cost nothing.
    for (std::size_t i = 0; i < names_.size() && undecided_ > 0 && budget > 0; ++i)
        if (kinds_[i] == Undecided) {
            decide(engine, i);
            --budget;
        }
    return counted();
}

int FolderWalk::place() const {
    // currentListed_ is tested before kinds_ is indexed, because current_ may lie past the end for
    // an unlisted file.
    if (!counted() || !currentListed_ || kinds_[current_] != Picture)
        return 0;
    // Counts the pictures ahead of the current one: with Picture, Other, Picture and current_ 2
    // the place is 1 + 1 = 2.
    return int(std::count(kinds_.begin(), kinds_.begin() + std::ptrdiff_t(current_), Picture)) + 1;
}

int FolderWalk::count() const { return counted() ? int(std::count(kinds_.begin(), kinds_.end(), Picture)) : 0; }

void FolderWalk::forget() {
    folder_.clear();
    stamp_ = {};
    names_.clear();
    kinds_.clear();
    undecided_ = 0;
    current_ = 0;
    currentListed_ = false;
}

std::string titleWithFolderPlace(const std::string& title, const std::string& fileName, int place, int count) {
    // A title that does not begin with the file name, or a place not yet known, leaves the title
    // unchanged.
    if (place < 1 || count < 1 || title.compare(0, fileName.size(), fileName) != 0)
        return title;
    return title.substr(0, fileName.size()) + " [" + std::to_string(place) + " of " + std::to_string(count) + "]" +
           title.substr(fileName.size());
}
