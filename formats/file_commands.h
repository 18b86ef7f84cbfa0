#pragma once
// The File menu's file commands: Open, Reopen, Save, Save as, Delete, the open-by-name
// operation the command line and the multi-file runs use, and the "image was changed"
// question. The window supplies the dialogs and the redraws through FileCommandUi.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dibimage.h"
#include "formats/engine.h"
#include "formats/format_table.h"

// The name with its extension replaced by the type's (the extension is added when missing).
std::string withTypeExtension(const std::string& name, const FileType& type);

// What the program knows about the shown file.
struct FileState {
    std::string currentPath = "untitled";  // "untitled" (any case) when there is no file
    std::string currentName = "untitled";  // name and extension, lower-cased, for the title
    std::string reopenPath;                // the last path given to Open or open-by-name
    std::string dialogDirectory;           // where the dialogs start
    int openType = 1;
    int saveType = 1;
    bool changed = false;
    // The size the file holds when loading shrank the picture, else 0 x 0: writing the smaller
    // picture over that file asks first.
    int shrunkFromWidth = 0;
    int shrunkFromHeight = 0;
    int page = 0;   // the page shown (from 0) of a file of several pages
    int pages = 1;  // the pages of the shown file

    bool isUntitled() const;
    void setTitleFile(const std::string& path);
};

struct PictureSize;

class FileCommandUi {
public:
    virtual ~FileCommandUi() = default;
    // The file dialogs: path holds the start name and receives the chosen path; type is the
    // 1-based entry of the type list in and out. False on Cancel.
    virtual bool runOpenDialog(std::string& path, int& type, const std::string& directory) = 0;
    virtual bool runSaveDialog(std::string& path, int& type, const std::string& directory) = 0;
    virtual void repaintNow() = 0;
    virtual void placeWindow() = 0;
    virtual void updateTitle() = 0;
    // Whether Delete moves files to a trash, and the move itself (false when the file could
    // not be put there).
    virtual bool offersTrash() const { return false; }
    virtual bool moveToTrash(const std::string& path) { return false; }
};

class FileCommands {
public:
    // The commands work on the main image with the program-wide objects of the engine.
    FileCommands(Engine& engine, DIBImage& mainImage, FileState& files, FileCommandUi& ui);

    void openCommand();
    void reopenCommand();
    void saveCommand();
    void saveAsCommand();
    void deleteCommand();
    // Shows the next (+1) or previous (-1) page of the shown file, asking about changes first.
    void stepPageCommand(int direction);
    // Loads the file into the main image with all the side effects of Open. False on failure.
    bool openNamedFile(const std::string& path);
    // Opens the names one after another; after a failed one with names left, asks whether
    // to cancel the rest. Stops when the program is closing.
    void runNames(const std::vector<std::string>& names);
    // False when the caller must stop (the user cancelled).
    bool askSaveChanges();
    // Acts on the answer to that question: Yes saves. False when the command must stop:
    // Cancel, or a save that did not happen.
    bool answerSaveChanges(int answer);

    // Settles a selection area before the file changes; false when the user cancelled.
    std::function<bool()> settleSelection = [] { return true; };
    // Puts a picture of the file decoded ahead into the image in place of reading the file;
    // false when none is ready.
    // stored receives the size the file declares, as loadFile gives it.
    std::function<bool(const std::string& path, DIBImage& image, PictureSize& stored)> takeReadyPicture =
        [](const std::string&, DIBImage&, PictureSize&) { return false; };
    // Where takeReadyPicture had none, the picture of a decode of the file already running,
    // waited for in place of the read (with its progress and its cancel): true when it came,
    // false when the wait was cancelled, empty when the file must be read.
    std::function<std::optional<bool>(const std::string& path, DIBImage& image, PictureSize& stored)> awaitPicture =
        [](const std::string&, DIBImage&, PictureSize&) { return std::optional<bool>(); };
    // A file was read into the main image, before the window is placed around it.
    std::function<void(const std::string& path)> onLoaded;
    // Whether a file is being read for the main image; until it is whole, the main image
    // still holds the picture shown before.
    bool isReading() const { return reading_; }

private:
    bool loadIntoMainImage(const std::string& path, int page = 0);
    bool readBesideShownPicture(const std::string& path, int page, int& pages, PictureSize& stored);
    bool saveTo(const std::string& path);
    // False when the picture was shrunk on loading and the user would not write it over its file.
    bool mayWriteOverSource(const std::string& path);
    bool deletePermanently(bool afterTrashFailed);
    void setDialogDirectoryOf(const std::string& path);

    Engine& engine_;
    DIBImage& mainImage_;
    FileState& files_;
    FileCommandUi& ui_;
    bool reading_ = false;
};

// The title with the page shown after the file's name, "[page 2 of 5]", for a file of several.
std::string titleWithPage(const std::string& title, const std::string& fileName, int page, int pages);

// The format name the save question uses: "Windows BMP", "OS/2 BMP", "GIF", "JPEG" or
// "GRAYSCALE JPEG", "TGA", "Unknown".
const char* saveFormatName(int format, bool greyJpeg);
// The text of the delete failure for an errno value: the program's words, then the system's.
std::string deleteFailureText(int error, const std::string& path);
