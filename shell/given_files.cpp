/*
 * Keeps a list of absolute paths with one current position, and turns a folder name into its first
 * picture. set() fills the list, and holds() and step() work at the current position.
 */
#include "shell/given_files.h"

#include <filesystem>

#include "shell/folder_walk.h"

namespace fs = std::filesystem;

namespace {
std::string absoluteName(const std::string& name) {
    std::error_code error;
    const fs::path full = fs::absolute(fs::path(name), error);
    // An empty or unresolvable name is passed on as given.
    return error || name.empty() ? name : full.lexically_normal().string();
}
}  // namespace

void GivenFiles::set(const std::vector<std::string>& names) {
    paths_.clear();
    for (const std::string& name : names)
        paths_.push_back(absoluteName(name));
    index_ = 0;
}

bool GivenFiles::holds(const std::string& path) const {
    return !paths_.empty() && absoluteName(path) == paths_[index_];
}

const std::string& GivenFiles::step(int direction) {
    const std::size_t n = paths_.size();
    // The list must not be empty, as the index is taken modulo its size. Adding n - 1 avoids going
    // below zero: of 3 files, back from 0 gives 2.
    index_ = direction >= 0 ? (index_ + 1) % n : (index_ + n - 1) % n;
    return paths_[index_];
}

std::string startingName(Engine& engine, const std::string& name) {
    std::error_code error;
    if (!fs::is_directory(fs::path(name), error))
        return absoluteName(name);
    const std::vector<std::string> pictures = picturesInFolder(engine, absoluteName(name));
    return pictures.empty() ? absoluteName(name) : pictures.front();
}
