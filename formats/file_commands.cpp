#include "formats/file_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

#include "formats/dispatch.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {
std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string baseName(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives "" for a name without a slash and "/" for a file in the root, where cutting at the slash
// would leave nothing: "/a.bmp" gives "/", "/pics/a.bmp" gives "/pics".
std::string folderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Loading changes the current directory to the file's, so names are made absolute first.
std::string fullPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    return error || path.empty() ? path : full.string();
}

// The index counts from 1, as the dialogs' type lists do; 0 or one past the end falls back to the
// first entry. The list must not be empty.
const FileType& typeEntry(const std::vector<FileType>& types, int index) {
    return types[std::size_t(index >= 1 && index <= int(types.size()) ? index - 1 : 0)];
}

// Switches SaveJpegGS off for one save and back on afterwards.
class ColorOnce {
public:
    explicit ColorOnce(Settings& s) : settings_(s) {}
    void engage() {
        settings_.setSaveJpegGS(0);
        engaged_ = true;
    }
    // Restoring a plain 1 fits because both callers ask the question, and so can engage this, only
    // while SaveJpegGS is on.
    ~ColorOnce() {
        if (engaged_)
            settings_.setSaveJpegGS(1);
    }

private:
    Settings& settings_;
    bool engaged_ = false;
};

// The greyscale question of a JPEG save; false when it was cancelled.
bool askGreyJpeg(Settings& settings, ColorOnce& colorOnce, const char* format, const char* path) {
    // The format text must match the path: two %s when there is one (file, then format name), a
    // single %s when it is null.
    int answer = path ? askYesNoCancel(format, path, "GRAYSCALE JPEG") : askYesNoCancel(format, "GRAYSCALE JPEG");
    if (answer == kIdCancel)
        return false;
    if (answer == kIdNo)
        colorOnce.engage();
    return true;
}
}  // namespace

std::string withTypeExtension(const std::string& name, const FileType& type) {
    std::string::size_type slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/a.b/pic" keeps its whole name as the
    // stem, while "/a.b/pic.png" loses ".png". The type's extension is appended as it stands.
    std::string::size_type dot = name.find_last_of('.');
    std::string stem = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                           ? name
                           : name.substr(0, dot);
    return stem + type.extension;
}

// The whole path is compared, so a real file such as "/pics/untitled" does not count as untitled.
bool FileState::isUntitled() const { return strcasecmp(currentPath.c_str(), "UNTITLED") == 0; }

void FileState::setTitleFile(const std::string& path) {
    // No file is kept as "untitled", which is also the name the title and Save as offer.
    currentPath = strcasecmp(path.c_str(), "UNTITLED") == 0 ? std::string("untitled") : path;
    currentName = lowered(baseName(currentPath));
}

const char* saveFormatName(int format, bool greyJpeg) {
    if (format == Jpeg && greyJpeg)
        return "GRAYSCALE JPEG";
    const FormatRow* row = formatRow(format);
    return row ? row->questionName : "Unknown";
}

std::string deleteFailureText(int error, const std::string& path) {
    const char* what = "Error deleting file";
    switch (error) {
    case ENOENT:
    case ENOTDIR: what = "Path or file name not found"; break;
    case EACCES:
    case EPERM:
    case EROFS: what = "Cannot delete the file"; break;
    default: break;
    }
    return std::string(what) + ":\n\n" + path + "\n\n" + std::strerror(error);
}

FileCommands::FileCommands(Engine& engine, DIBImage& mainImage, FileState& files, FileCommandUi& ui)
    : engine_(engine), mainImage_(mainImage), files_(files), ui_(ui) {}

void FileCommands::setDialogDirectoryOf(const std::string& path) {
    std::string folder = folderOf(path);
    // A bare name says nothing about a folder, so the recorded directory is kept.
    if (folder.empty())
        return;
    files_.dialogDirectory = folder;
    if (::chdir(folder.c_str()) != 0) {
        // The dialog directory stays recorded; relative names then resolve against it.
    }
}

bool FileCommands::askSaveChanges() {
    if (!settleSelection())
        return false;
    if (!files_.changed)
        return true;
    return answerSaveChanges(askYesNoCancel("Image was changed, do you wish to save it?"));
}

bool FileCommands::answerSaveChanges(int answer) {
    if (answer == kIdCancel)
        return false;
    if (answer == kIdYes)
        saveCommand();
    // A save that failed or was turned down leaves the change, and the command stops with it.
    return answer == kIdNo || !files_.changed;
}

// The file is read into an image of its own while the window goes on painting the shown
// picture, so a step never shows an empty window; only a whole picture takes its place. A
// file that fails leaves the window as it was: picture, undo, name, size and changes.
bool FileCommands::readBesideShownPicture(const std::string& path, int page, int& pages, PictureSize& stored) {
    DIBImage incoming(mainImage_.FillColor());
    incoming.SetFillIndex(mainImage_.FillIndex());
    incoming.SetUndoEnabled(mainImage_.UndoEnabled());
    reading_ = true;
    // A decode of the file already running (the first picture at start-up) is waited for in
    // place of the read, with the read's progress and cancel.
    const std::optional<bool> awaited = page == 0 ? awaitPicture(path, incoming, stored) : std::nullopt;
    const bool ok = awaited ? *awaited : loadFilePage(engine_, incoming, path, page, &pages, &stored);
    if (awaited && ok && incoming.GetFormat() == Tiff)
        pages = std::max(probeFormatAndSize(engine_, path).pages, 1);
    reading_ = false;
    if (ok)
        mainImage_.SwapPicture(incoming);  // the shown picture goes with incoming
    return ok;
}

bool FileCommands::loadIntoMainImage(const std::string& name, int page) {
    const std::string path = fullPath(name);
    setProgressFile(path);
    setDialogDirectoryOf(path);
    files_.reopenPath = path;
    // A picture decoded ahead is shown at once: no progress, and no empty window meanwhile.
    PictureSize stored;
    // A picture decoded ahead is its file's first page; a file of pages says how many it has.
    const bool ready = page == 0 && takeReadyPicture(path, mainImage_, stored);
    bool ok = ready;
    int pages = 1;
    if (ready && mainImage_.GetFormat() == Tiff)
        pages = std::max(probeFormatAndSize(engine_, path).pages, 1);
    if (!ready) {
        showProgressMenu(2);
        beginWaitCursor();
        ok = readBesideShownPicture(path, page, pages, stored);
    }
    if (ok) {
        files_.page = page;
        files_.pages = pages;
        files_.setTitleFile(path);
        const bool shrunk = stored.width > mainImage_.Width() || stored.height > mainImage_.Height();
        files_.shrunkFromWidth = shrunk ? stored.width : 0;
        files_.shrunkFromHeight = shrunk ? stored.height : 0;
        setDialogDirectoryOf(path);
        if (onLoaded)
            onLoaded(path);
    }
    if (!ready) {
        endWaitCursor();
        restoreMainMenu();
    }
    // Only a picture that came places the window: after a failure the one shown is back as it
    // was, and so are the user's size and zoom.
    if (ok)
        ui_.placeWindow();
    else
        ui_.repaintNow();
    ui_.updateTitle();
    return ok;
}

void FileCommands::openCommand() {
    if (!askSaveChanges())
        return;
    const FileType& type = typeEntry(openDialogTypes(), files_.openType);
    // An entry of many kinds starts with an empty name box, the list showing them all.
    std::string path = *type.extension ? type.pattern : "";
    path = path.substr(0, path.find(';'));
    if (!ui_.runOpenDialog(path, files_.openType, files_.dialogDirectory))
        return;
    openNamedFile(path);
}

void FileCommands::stepPageCommand(int direction) {
    const int page = files_.page + direction;
    if (files_.isUntitled() || page < 0 || page >= files_.pages || !askSaveChanges())
        return;
    // A page that cannot be read leaves the shown one, change and all.
    if (loadIntoMainImage(files_.currentPath, page))
        files_.changed = false;
}

std::string titleWithPage(const std::string& title, const std::string& fileName, int page, int pages) {
    if (pages < 2 || title.compare(0, fileName.size(), fileName) != 0)
        return title;
    return title.substr(0, fileName.size()) + " [page " + std::to_string(page + 1) + " of " + std::to_string(pages) +
           "]" + title.substr(fileName.size());
}

bool FileCommands::openNamedFile(const std::string& path) {
    if (!loadIntoMainImage(path))
        return false;
    files_.changed = false;
    return true;
}

void FileCommands::runNames(const std::vector<std::string>& given) {
    std::vector<std::string> names;
    // All names are resolved before the first load, since each load may move the current directory
    // that relative names depend on.
    for (const std::string& name : given)
        names.push_back(fullPath(name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool ok = openNamedFile(names[i]);
        if (isExiting())
            return;
        // The question comes only after a failure with names still to open; a failure on the last
        // name ends the loop quietly.
        if (!ok && i + 1 < names.size() && askYesNo("Cancel remaining open operations ?") == kIdYes)
            return;
    }
}

void FileCommands::reopenCommand() {
    if (files_.reopenPath.empty() || !askSaveChanges())
        return;
    openNamedFile(files_.reopenPath);
}

bool FileCommands::mayWriteOverSource(const std::string& path) {
    if (files_.shrunkFromWidth <= 0 || files_.isUntitled() || fullPath(path) != fullPath(files_.currentPath))
        return true;
    return askYesNoDefaultNo("This picture was made smaller when it was loaded. Write it over\n\n%s\n\nat %d x %d "
                             "pixels (the file holds %d x %d) ?",
                             files_.currentPath.c_str(), mainImage_.Width(), mainImage_.Height(),
                             files_.shrunkFromWidth, files_.shrunkFromHeight) == kIdYes;
}

bool FileCommands::saveTo(const std::string& path) {
    beginWaitCursor();
    setDialogDirectoryOf(path);
    showProgressMenu(3);
    setProgressFile(path);
    ui_.repaintNow();
    bool ok = saveFile(engine_, mainImage_, path);
    // The file written becomes the image's file, holding the picture as it is shown.
    if (ok)
        files_.changed = false, files_.shrunkFromWidth = files_.shrunkFromHeight = 0;
    return ok;
}

void FileCommands::saveCommand() {
    if (mainImage_.IsEmpty())
        return;
    if (files_.isUntitled()) {
        saveAsCommand();
        return;
    }
    Settings& settings = *engine_.settings;
    ColorOnce colorOnce(settings);
    const int format = mainImage_.GetFormat();
    const char* path = files_.currentPath.c_str();
    if (settings.WarnAllSaves()) {
        if (askYesNo("Save this image to file:\n\n%s\n\nin %s format?", path,
                     saveFormatName(format, settings.SaveJpegGS() != 0)) != kIdYes)
            return;
    } else if (settings.WarnJpegGsSave() && format == Jpeg && settings.SaveJpegGS()) {
        if (!askGreyJpeg(settings, colorOnce, "Save this image to file:\n\n%s\n\nin %s format ?", path))
            return;
    }
    if (!mayWriteOverSource(files_.currentPath))
        return;
    saveTo(files_.currentPath);
    endWaitCursor();
    restoreMainMenu();
    ui_.updateTitle();
}

void FileCommands::saveAsCommand() {
    if (mainImage_.IsEmpty())
        return;
    std::string path = baseName(files_.currentPath);
    int type = files_.saveType;
    if (!ui_.runSaveDialog(path, type, files_.dialogDirectory))
        return;
    if (!mayWriteOverSource(path))
        return;
    setProgressFile(path);
    // A known extension decides the type, whatever the list showed.
    if (int byExtension = saveTypeForExtension(path))
        type = byExtension;
    const int formerType = files_.saveType;
    files_.saveType = type;

    Settings& settings = *engine_.settings;
    ColorOnce colorOnce(settings);
    if (type == 1 && settings.WarnJpegGsSave() && settings.SaveJpegGS()) {
        if (!askGreyJpeg(settings, colorOnce, "Are you sure you want to save in %s format ?", nullptr))
            return;
    }
    const int formerFormat = mainImage_.GetFormat();
    mainImage_.SetFormat(typeEntry(saveFileTypes(), type).format);
    if (saveTo(path)) {
        files_.setTitleFile(path);
        ui_.updateTitle();
    } else {
        // The image keeps its name and type, so a later Save writes what it wrote before.
        mainImage_.SetFormat(formerFormat);
        files_.saveType = formerType;
    }
    endWaitCursor();
    restoreMainMenu();
    ui_.updateTitle();
}

bool FileCommands::deletePermanently(bool afterTrashFailed) {
    const std::string& path = files_.currentPath;
    const int answer = afterTrashFailed
                           ? askYesNo("The file cannot be moved to the trash.\n\nDELETE FILE for good:\n\n%s", path.c_str())
                           : askYesNo("DELETE FILE:\n\n%s", path.c_str());
    if (answer != kIdYes)
        return false;
    if (std::remove(path.c_str()) == 0)
        return true;
    showWarning("%s", deleteFailureText(errno, path).c_str());
    return false;
}

// The file goes to the desktop's trash, from where it can be had back; only a file that no
// trash takes is removed for good, and that is asked again.
void FileCommands::deleteCommand() {
    if (files_.isUntitled())
        return;
    const std::string& path = files_.currentPath;
    if (!ui_.offersTrash()) {
        deletePermanently(false);
        return;
    }
    if (askYesNo("Move this file to the trash?\n\n%s", path.c_str()) != kIdYes || ui_.moveToTrash(path))
        return;
    deletePermanently(true);
}
