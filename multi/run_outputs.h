#pragma once
// The files a run over many pictures may write. A run replaces nothing the user did not
// give it: not another of its pictures, not a file it wrote itself a moment before, not a
// file outside the run reached through a symbolic link, and not a file whose name says
// another type than the one written. Batch compression and the contact sheet ask here, and
// so should any later run that writes files.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

enum class OutputCheck {
    Free,               // nothing stands in the way
    AnotherInput,       // the output is one of the run's pictures, not the one written from
    WrittenBefore,      // this run has written the output already
    LinkOutsideRun,     // a symbolic link to a file that is not a picture of the run
    NameOfAnotherType,  // the file replaced has the name of another type
};

class RunOutputs {
public:
    explicit RunOutputs(const std::vector<std::string>& inputs);

    // What stands in the way of writing output in format for the picture source ("" when
    // the output is made of all of them, as a sheet is).
    OutputCheck check(const std::string& source, const std::string& output, int format) const;
    // check, and a message naming the output when it is not free; false after the message.
    bool mayWrite(const std::string& source, const std::string& output, int format) const;
    // After output was written for source: a second write to it is refused, and a picture
    // rewritten in place is still a picture of the run.
    void written(const std::string& source, const std::string& output);

private:
    using FileId = std::pair<dev_t, ino_t>;
    std::set<FileId> inputs_;
    std::map<std::string, FileId> inputByName_;
    std::map<FileId, std::string> writtenFrom_;
};
