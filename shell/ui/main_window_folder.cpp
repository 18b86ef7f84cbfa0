// Next and previous picture in the folder of the current file, asking about changes first as
// Open does; the title then shows the file's place among the folder's pictures.
#include <QTimer>

#include "services/progress.h"
#include "shell/ui/main_window.h"
#include "shell/ui/main_window_file.h"

namespace {
// Names decided per pass of the event loop while the place is counted: about a millisecond.
constexpr int kCountBudget = 64;
constexpr int kBusyRetryMs = 20;
// The count starts once the new picture has been painted.
constexpr int kCountStartMs = 10;
}  // namespace

void FileMenu::stepInFolder(int direction) {
    // A run owns the main image; its slideshow takes these keys while it waits.
    if (program_.run.isRunActive() || files_.isUntitled())
        return;
    const bool unchanged = !files_.changed && !program_.mainImage.HasUndo();
    if (!commands_.askSaveChanges())
        return;
    if (given_.count() > 1 && given_.holds(files_.currentPath)) {
        // A file of the list that cannot be read is passed over, as a folder's other files are.
        files_.changed = false;
        for (int tries = 1; tries < given_.count(); ++tries)
            if (commands_.openNamedFile(given_.step(direction)))
                break;
        window_.updateTitle();
        window_.refreshMenuState();
        return;
    }
    folderWalk_.locate(files_.currentPath);
    const std::string target = folderWalk_.step(program_.engine, direction);
    if (target.empty())
        return;
    files_.changed = false;
    keepShownOnStep_ = unchanged;
    const bool opened = commands_.openNamedFile(target);
    keepShownOnStep_ = false;
    if (opened) {
        placeInFolderOf(target);
        decodeNextLater(direction, kCountStartMs);
    } else {
        folderWalk_.forget();  // the folder has changed under the listing
        folderPlaceOf_.clear();
    }
    window_.updateTitle();
    window_.refreshMenuState();
}

void FileMenu::placeInFolderOf(const std::string& path) {
    folderWalk_.locate(path);
    folderPlaceOf_ = files_.currentPath;
    if (!folderWalk_.counted())
        countFolderLater(kCountStartMs);
}

void FileMenu::openStartingNames(const std::vector<std::string>& names) {
    if (names.empty())
        return;
    std::vector<std::string> starting;
    for (const std::string& name : names)
        starting.push_back(startingName(program_.engine, name));
    if (starting.size() > 1)
        given_.set(starting);
    else
        given_.clear();
    files_.changed = false;
    // The title has the place from the first picture on: in the list at once, in the folder
    // once it is counted.
    if (commands_.openNamedFile(starting.front()) && starting.size() == 1)
        placeInFolderOf(files_.currentPath);
    window_.updateTitle();
    window_.refreshMenuState();
}

// The picture is shown first; the rest of the folder is decided in small parts while the
// window is idle, and the title gains "[3 of 41]" once the count is whole.
void FileMenu::countFolderLater(int ms) {
    QTimer::singleShot(ms, &window_, [this] {
        if (folderWalk_.counted())
            return;
        if (!isIdle()) {
            countFolderLater(kBusyRetryMs);  // a file is being read: the engine is taken
            return;
        }
        if (folderWalk_.countSome(program_.engine, kCountBudget))
            window_.updateTitle();
        else
            countFolderLater(0);
    });
}

std::string FileMenu::titleWithFolderPlace(const std::string& title) const {
    if (given_.count() > 1 && given_.holds(files_.currentPath))
        return ::titleWithFolderPlace(title, files_.currentName, given_.place(), given_.count());
    if (folderPlaceOf_.empty() || folderPlaceOf_ != files_.currentPath)
        return title;
    return ::titleWithFolderPlace(title, files_.currentName, folderWalk_.place(), folderWalk_.count());
}
