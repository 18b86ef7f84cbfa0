#pragma once
// The pictures named on the command line: the window shows the first, and Next and Previous
// step through them in the order given, wrapping round, as they would through a folder.

#include <string>
#include <vector>

struct Engine;

class GivenFiles {
public:
    // The names as given, made absolute now: opening a file moves the current folder.
    void set(const std::vector<std::string>& names);
    void clear() { paths_.clear(), index_ = 0; }
    const std::string& first() const { return paths_.front(); }
    // Whether path is the file the list stands at (another file opened leaves the list).
    bool holds(const std::string& path) const;
    // Moves one file on (+1) or back (-1), wrapping round; the file it stands at then.
    const std::string& step(int direction);
    // 1-based place of the file the list stands at, and how many files there are.
    int place() const { return int(index_) + 1; }
    int count() const { return int(paths_.size()); }

private:
    std::vector<std::string> paths_;
    std::size_t index_ = 0;
};

// A name of the command line as the window opens it: a folder stands for its first picture in
// natural order (the name itself when it holds none); any other name is made absolute.
std::string startingName(Engine& engine, const std::string& name);
