#include "multi/batch_compression.h"

#include <set>
#include <utility>

#include <sys/stat.h>

#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "services/messages.h"
#include "services/progress.h"

std::string batchJpegName(const std::string& source) {
    const std::size_t slash = source.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = source.find_last_of('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return source + ".jpg";
    return source.substr(0, dot) + ".jpg";
}

namespace {
using FileId = std::pair<dev_t, ino_t>;

bool fileId(const std::string& path, FileId& id) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

// photo.bmp writes photo.jpg: when photo.jpg is itself one of the run's pictures it is
// not replaced by another picture.
bool replacesAnotherSource(const std::set<FileId>& sources, const std::string& source, const std::string& output) {
    FileId out, self;
    return fileId(output, out) && sources.count(out) && !(fileId(source, self) && self == out);
}
}  // namespace

RunCount runBatchCompression(BatchRun& batch, const std::vector<std::string>& names) {
    RunCount count;
    std::set<FileId> sources;
    for (const std::string& name : names) {
        FileId id;
        if (fileId(name, id))
            sources.insert(id);
    }
    const int n = int(names.size());
    int i = 0;
    for (; i < n && !batch.run.isStopRequested(); ++i) {
        batch.run.setIndex(i);
        showProgressMenu(2);
        if (!batch.open(names[std::size_t(i)])) {
            ++count.failed;
            if (i + 1 < n && batch.cancelRemaining && batch.cancelRemaining())
                batch.run.requestStop();
            continue;
        }
        if (batch.run.isStopRequested()) {
            ++count.failed;
            ++i;
            break;
        }
        showProgressMenu(5);
        beginWaitCursor();
        batch.becameCurrent(names[std::size_t(i)]);
        const std::string output = batchJpegName(names[std::size_t(i)]);
        if (replacesAnotherSource(sources, names[std::size_t(i)], output)) {
            showWarning("%s is one of the pictures of this run and is not replaced", output.c_str());
            ++count.failed;
            endWaitCursor();
            continue;
        }
        batch.mainImage.SetFormat(Jpeg);
        setProgressFile(output);
        FileId before;
        const bool rewritesItself = fileId(output, before) && sources.count(before);
        if (saveFile(batch.engine, batch.mainImage, output)) {
            // The save put a new file in its place: it is still a picture of the run, and the
            // old file's number may now be given to another new file.
            FileId after;
            if (rewritesItself) {
                sources.erase(before);
                if (fileId(output, after))
                    sources.insert(after);
            }
            ++count.done;
        } else {
            ++count.failed;
            batch.run.requestStop();
        }
        endWaitCursor();
    }
    count.failed += n - i;
    restoreMainMenu();
    restoreTitle();
    return count;
}
