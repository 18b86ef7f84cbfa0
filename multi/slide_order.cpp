/*
 * Turns folders into their pictures and steps an index through the slides, forward or back, until
 * the show ends at -1.
 */
#include "multi/slide_order.h"

#include <filesystem>
#include <system_error>

std::vector<std::string> expandFolders(const std::vector<std::string>& names,
                                       const std::function<std::vector<std::string>(const std::string&)>& pictures) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        std::error_code ec;
        // With the error code this does not throw; a name that cannot be examined stays in the
        // list as a file.
        if (std::filesystem::is_directory(name, ec)) {
            const std::vector<std::string> inside = pictures(name);
            out.insert(out.end(), inside.begin(), inside.end());
        } else {
            out.push_back(name);
        }
    }
    return out;
}

bool SlideOrder::hasNext(int direction) const {
    if (current_ < 0)
        return false;
    if (cycle_)
        return count_ > 1 || direction > 0;  // one slide cycling shows itself again
    return direction > 0 ? current_ + 1 < count_ : current_ > 0;
}

void SlideOrder::advance(int direction, bool shown) {
    if (current_ < 0)
        return;
    failuresInRow_ = shown ? 0 : failuresInRow_ + 1;
    // With 3 slides the third failure in a row ends the show; one shown slide restarts the count.
    if (failuresInRow_ >= count_) {
        current_ = -1;
        return;
    }
    if (shown)
        direction_ = direction < 0 ? -1 : 1;
    int next = current_ + direction_;
    if (cycle_) {
        // The remainder of a negative number is negative in C++: with 5 slides, -1 % 5 is -1, and
        // adding 5 gives 4.
        next = (next % count_ + count_) % count_;
    } else if (next < 0) {
        // Stepped back onto the front: go forward again past it.
        direction_ = 1;
        next = current_ + 1 < count_ ? current_ + 1 : -1;
    } else if (next >= count_) {
        next = -1;
    }
    current_ = next;
}
