#include "formats/file_commands.h"

#include <cerrno>
#include <cstdio>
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
    std::string::size_type dot = name.find_last_of('.');
    std::string stem = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                           ? name
                           : name.substr(0, dot);
    return stem + type.extension;
}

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

const char* deleteFailureText(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "Path or file name not found";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    default: return "Error deleting file";
    }
}

FileCommands::FileCommands(Engine& engine, DIBImage& mainImage, FileState& files, FileCommandUi& ui)
    : engine_(engine), mainImage_(mainImage), files_(files), ui_(ui) {}

void FileCommands::setDialogDirectoryOf(const std::string& path) {
    std::string folder = folderOf(path);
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

void FileCommands::loadIntoMainImage(const std::string& name) {
    const std::string path = fullPath(name);
    setProgressFile(path);
    showProgressMenu(2);
    setDialogDirectoryOf(path);
    files_.reopenPath = path;
    beginWaitCursor();
    ui_.repaintNow();
    if (loadFile(engine_, mainImage_, path)) {
        files_.setTitleFile(path);
        setDialogDirectoryOf(path);
    } else {
        files_.setTitleFile("untitled");
    }
    endWaitCursor();
    restoreMainMenu();
    ui_.placeWindow();
    ui_.updateTitle();
}

void FileCommands::openCommand() {
    if (!askSaveChanges())
        return;
    std::string path = typeEntry(openFileTypes(), files_.openType).pattern;
    path = path.substr(0, path.find(';'));
    if (!ui_.runOpenDialog(path, files_.openType, files_.dialogDirectory))
        return;
    files_.changed = false;
    loadIntoMainImage(path);
}

bool FileCommands::openNamedFile(const std::string& path) {
    loadIntoMainImage(path);
    files_.changed = false;
    return !mainImage_.IsEmpty() && !files_.isUntitled();
}

void FileCommands::runNames(const std::vector<std::string>& given) {
    std::vector<std::string> names;
    for (const std::string& name : given)
        names.push_back(fullPath(name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool ok = openNamedFile(names[i]);
        if (isExiting())
            return;
        if (!ok && i + 1 < names.size() && askYesNo("Cancel remaining open operations ?") == kIdYes)
            return;
    }
}

void FileCommands::reopenCommand() {
    if (files_.reopenPath.empty() || !askSaveChanges())
        return;
    openNamedFile(files_.reopenPath);
}

bool FileCommands::saveTo(const std::string& path) {
    beginWaitCursor();
    setDialogDirectoryOf(path);
    showProgressMenu(3);
    setProgressFile(path);
    ui_.repaintNow();
    bool ok = saveFile(engine_, mainImage_, path);
    if (ok)
        files_.changed = false;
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

void FileCommands::deleteCommand() {
    if (files_.isUntitled())
        return;
    if (askYesNo("DELETE FILE:\n\n%s", files_.currentPath.c_str()) != kIdYes)
        return;
    if (std::remove(files_.currentPath.c_str()) != 0)
        showWarning("%s", deleteFailureText(errno));
}
