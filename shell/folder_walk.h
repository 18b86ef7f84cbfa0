#pragma once
// Next and previous picture in the folder: the folder's files in natural order (numbers in
// names compared as numbers), kept to those whose content the program can read.

#include <string>
#include <vector>

#include "services/natural_order.h"

struct Engine;


// Reads a folder's names once and decides by content only the files a step passes over, so a
// step in a large folder costs about as much as opening the picture; the place in the folder
// is known once every name has been decided (countSome, while the window is idle).
class FolderWalk {
public:
    // Reads the names of path's folder (again when the folder has changed since) and finds
    // path's place among them.
    void locate(const std::string& path);
    // The picture a step after (+1) or before (-1) the current file finds, wrapping round;
    // "" when the folder holds no other picture.
    std::string step(Engine& engine, int direction);
    // Decides up to budget more names; true once every name of the folder is decided.
    bool countSome(Engine& engine, int budget);
    bool counted() const { return undecided_ == 0; }
    // 1-based place of the current file among the folder's pictures and how many it holds,
    // once counted; place 0 before that and when the current file is not among them.
    int place() const;
    int count() const;
    const std::string& folder() const { return folder_; }
    // Forgets the listing, so the next locate reads the folder again.
    void forget();

private:
    enum Kind : char { Undecided, Picture, Other };
    bool decide(Engine& engine, std::size_t i);
    std::string folder_;
    struct Stamp {
        long long seconds = -1, nanoseconds = 0, inode = 0;
        bool operator==(const Stamp&) const = default;
    } stamp_;
    std::vector<std::string> names_;  // natural order
    std::vector<Kind> kinds_;
    std::size_t undecided_ = 0;
    std::size_t current_ = 0;     // where the current file's name stands
    bool currentListed_ = false;  // whether it is there
};

// The regular files of a folder (links followed), in natural order.
std::vector<std::string> namesInFolder(const std::string& folder);
// Whether the file is a picture the program can read, by content.
bool isPictureFile(Engine& engine, const std::string& path);

// The pictures of a folder by content, in natural order (for --info DIR as well).
std::vector<std::string> picturesInFolder(Engine& engine, const std::string& folder);

// The window title with "[3 of 41]" after the file name it begins with.
std::string titleWithFolderPlace(const std::string& title, const std::string& fileName, int place, int count);
