/*
 * Decides whether a run may write an output name, so that it does not replace its other inputs,
 * its earlier results, or files outside it reached by a link. Files are compared by device and
 * inode, not by name, so two spellings or links to one file count as the same. The constructor
 * notes the inputs, check classifies an output, and mayWrite turns a refusal into a warning.
 * written must follow each successful save, because later checks depend on what it records.
 */
#include "multi/run_outputs.h"

#include <climits>
#include <cstdlib>
#include <strings.h>

#include <sys/stat.h>
#include <unistd.h>

#include "formats/format_table.h"
#include "services/messages.h"

namespace {
bool fileId(const std::string& path, std::pair<dev_t, ino_t>& id) {
    struct stat info {};
    // stat follows links, so a link has the identity of its target; a missing file or a dangling
    // link has none.
    if (::stat(path.c_str(), &info) != 0)
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat sees the link itself, so a dangling link counts as existing and goes on to the link
    // test in check.
    return ::lstat(path.c_str(), &info) == 0;
}

// The link's text, as the user made it.
std::string linkText(const std::string& path) {
    char text[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
    // readlink adds no end mark, so the length comes from its result.
    return n > 0 ? std::string(text, std::size_t(n)) : std::string();
}

// The file a save of path replaces: a link's final target.
std::string replacedFile(const std::string& path) {
    // With a null buffer realpath allocates the result, which is freed below. A path that cannot
    // be resolved stands for itself.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string out = real;
    std::free(real);
    return out;
}

std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while
    // "/x/y.tar.gz" gives ".gz", dot included.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// Whether a save of the format may carry the extension: its own, or one its dialog entry
// lists (an OS/2 bitmap is a .bmp file too).
bool formatTakesExtension(int format, const std::string& extension) {
    const FormatRow* row = formatRow(format);
    if (!row || !row->pattern)
        return false;
    const std::string pattern = row->pattern;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string::npos)
            end = pattern.size();
        const std::string entry = pattern.substr(start, end - start);
        // For "*.bmp;*.dib" the pieces are compared without their star, so ".BMP" matches the
        // first. A bare "*" is passed over and would not admit every extension.
        if (entry.size() > 1 && entry[0] == '*' && strcasecmp(entry.c_str() + 1, extension.c_str()) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The name's type, when it is not the one written; NoFormat otherwise.
int otherTypeOfName(const std::string& name, int format) {
    const int named = formatForExtension(name);
    // A name whose extension belongs to no known format raises no objection.
    if (named == NoFormat || named == format || formatTakesExtension(format, extensionOf(name)))
        return NoFormat;
    return named;
}
}  // namespace

RunOutputs::RunOutputs(const std::vector<std::string>& inputs) {
    for (const std::string& name : inputs) {
        FileId id;
        // An input that cannot be found has no identity to protect and is left out.
        if (!fileId(name, id))
            continue;
        inputs_.insert(id);
        inputByName_[name] = id;
    }
}

// The order of the tests picks the reason given. Saving a picture over itself passes the input and
// link tests, but is still refused if that file was written earlier in the run or its name says
// another type. A name that does not exist yet is free at once.
OutputCheck RunOutputs::check(const std::string& source, const std::string& output, int format) const {
    if (!exists(output))
        return OutputCheck::Free;
    FileId target, self;
    const bool resolves = fileId(output, target);
    // An empty source, as for a sheet made of many pictures, is never the output itself, so every
    // input is then protected.
    const bool isSource = !source.empty() && resolves && fileId(source, self) && self == target;
    if (resolves && inputs_.count(target) && !isSource)
        return OutputCheck::AnotherInput;
    if (resolves && writtenFrom_.count(target))
        return OutputCheck::WrittenBefore;
    if (isLink(output) && !isSource)
        return OutputCheck::LinkOutsideRun;
    // The name judged is that of the file really replaced: for a link, its final target.
    if (otherTypeOfName(replacedFile(output), format) != NoFormat)
        return OutputCheck::NameOfAnotherType;
    return OutputCheck::Free;
}

bool RunOutputs::mayWrite(const std::string& source, const std::string& output, int format) const {
    const char* out = output.c_str();
    switch (check(source, output, format)) {
    case OutputCheck::Free:
        return true;
    case OutputCheck::AnotherInput:
        if (source.empty())
            showWarning("%s is one of the pictures of the sheet", out);
        else
            showWarning("%s is one of the pictures of this run and is not replaced", out);
        break;
    case OutputCheck::WrittenBefore: {
        FileId target;
        fileId(output, target);
        // check answers WrittenBefore after finding this file in writtenFrom_, so its key is
        // there.
        const std::string& first = writtenFrom_.at(target);
        if (source.empty())
            showWarning("%s: written already in this run from %s", out, first.c_str());
        else
            showWarning("%s: written already in this run from %s; %s is skipped", out, first.c_str(), source.c_str());
        break;
    }
    case OutputCheck::LinkOutsideRun:
        showWarning("%s: a link to %s, which is not a picture of this run; not written", out,
                    linkText(output).c_str());
        break;
    case OutputCheck::NameOfAnotherType: {
        const std::string replaced = replacedFile(output);
        const char* named = formatDisplayName(otherTypeOfName(replaced, format));
        const char* written = formatDisplayName(format);
        if (isLink(output))
            showWarning("%s: a link to %s, whose name says %s; not replaced by %s data", out,
                        linkText(output).c_str(), named, written);
        else
            showWarning("%s: its name says %s; not replaced by %s data", out, named, written);
        break;
    }
    }
    return false;
}

// Call it once the output is in place, since its identity is read from the disk here.
void RunOutputs::written(const std::string& source, const std::string& output) {
    FileId now;
    if (!fileId(output, now))
        return;
    writtenFrom_[now] = source;
    // A picture rewritten in place is a new file: the old one's number may be given to
    // another new file of the run.
    const auto known = inputByName_.find(source);
    FileId sourceNow;
    // Goes on only when the source was a known input, its identity has changed, and its name now
    // leads to the file just written.
    if (known == inputByName_.end() || known->second == now || !fileId(source, sourceNow) || sourceNow != now)
        return;
    // A copy, because the loop below overwrites the entry that known points to. If a picture had
    // inode 10 and its rewritten file has 20, 10 leaves the inputs and 20 enters, so a later
    // output that is given 10 is not taken for an input.
    const FileId old = known->second;
    inputs_.erase(old);
    inputs_.insert(now);
    // One picture may be listed under several names; all that had the old identity move to the new
    // one.
    for (auto& entry : inputByName_)
        if (entry.second == old)
            entry.second = now;
}
