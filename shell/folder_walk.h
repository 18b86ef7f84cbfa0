#pragma once
// Next and previous picture in the folder: the folder's files in natural order (numbers in
// names compared as numbers), kept to those whose content the program can read.

#include <string>
#include <vector>

struct Engine;

// a before b in natural order: runs of digits by value, other characters without case; names
// equal that way are ordered by their bytes, so the order is total.
bool naturalLess(const std::string& a, const std::string& b);

class FolderWalk {
public:
    // Lists the folder of path (the pictures in it, by content) and finds path among them.
    // The listing is kept while the folder stays the same.
    void locate(Engine& engine, const std::string& path);
    // The picture step places after (+1) or before (-1) the current one, wrapping round;
    // "" when the folder holds no other picture.
    std::string step(int direction) const;
    // 1-based place of the current file and how many pictures the folder holds; 0 when the
    // current file is not among them.
    int place() const { return current_ + 1; }
    int count() const { return int(files_.size()); }
    const std::string& folder() const { return folder_; }
    // Forgets the listing, so the next locate reads the folder again.
    void forget() { folder_.clear(); files_.clear(); current_ = -1; }

private:
    std::string folder_;
    std::vector<std::string> files_;  // full paths, natural order
    int current_ = -1;
};

// The pictures of a folder by content, in natural order (for --info DIR as well).
std::vector<std::string> picturesInFolder(Engine& engine, const std::string& folder);

// The window title with "[3 of 41]" after the file name it begins with.
std::string titleWithFolderPlace(const std::string& title, const std::string& fileName, int place, int count);
