#pragma once
// Which slide comes next: the run's names in order, a folder among them standing for its
// pictures; the user may also step back a slide while the show waits.

#include <functional>
#include <string>
#include <vector>

// The names with every folder replaced by what pictures lists for it (for the slideshow,
// the folder's pictures in the order Next in folder takes).
std::vector<std::string> expandFolders(const std::vector<std::string>& names,
                                       const std::function<std::vector<std::string>(const std::string&)>& pictures);

class SlideOrder {
public:
    SlideOrder(int count, bool cycle) : count_(count), cycle_(cycle) {}

    // The slide to open now; -1 once the show has ended.
    int current() const { return current_; }
    // Whether a step in this direction leads to another slide (so a shown slide waits).
    bool hasNext(int direction) const;
    // Moves on after the current slide was shown (shown true) or failed; direction +1 or -1
    // is the user's wish, a failed slide is passed over in the direction last taken. The show
    // ends after the last slide without cycling, and when every slide in a row has failed.
    void advance(int direction, bool shown);

private:
    int count_;
    bool cycle_;
    int current_ = 0;
    int direction_ = 1;
    int failuresInRow_ = 0;
};
