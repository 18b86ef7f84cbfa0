#pragma once
// The File menu of the main window: New, Open, Reopen, Next and Previous in folder, Save,
// Save as, Delete and Exit, through the file commands, with the window's file dialogs.
// Multiple open and the printing commands are the runs' (main_window_runs.h).

#include <string>
#include <vector>

#include "formats/file_commands.h"
#include "formats/ui/file_dialog.h"
#include "shell/folder_walk.h"
#include "shell/given_files.h"
#include "shell/menu_targets.h"
#include "shell/picture_prefetch.h"

class MainWindow;
struct ProgramState;

class FileMenu : public FileMenuCommands, public FileCommandUi {
public:
    explicit FileMenu(MainWindow& window);

    FileCommands& commands() { return commands_; }
    PicturePrefetch& prefetch() { return prefetch_; }
    // The title with the file's place among its folder's pictures, "[3 of 41]", once counted.
    std::string titleWithFolderPlace(const std::string& title) const;
    // The names of the command line: a folder opens at its first picture; of several names the
    // first is shown and Next and Previous step through them (main_window_folder.cpp).
    void openStartingNames(const std::vector<std::string>& names);

    // FileMenuCommands
    void newImage() override;
    void open() override;    // main_window_prefetch.cpp
    void reopen() override;
    void stepInFolder(int direction) override;  // main_window_folder.cpp
    void stepPage(int direction) override;
    void save() override;
    void saveAs() override;
    void deleteFile() override { commands_.deleteCommand(); }
    void imageInformation() override;
    void exit() override;

    // FileCommandUi
    bool runOpenDialog(std::string& path, int& type, const std::string& directory) override;
    bool runSaveDialog(std::string& path, int& type, const std::string& directory) override;
    void repaintNow() override;
    void placeWindow() override;
    void updateTitle() override;
    bool offersTrash() const override { return true; }
    bool moveToTrash(const std::string& path) override;

private:
    void countFolderLater(int ms);
    // main_window_prefetch.cpp
    void usePrefetch();
    void decodeNextLater(int direction, int ms);
    void placeInFolderOf(const std::string& path);

    MainWindow& window_;
    ProgramState& program_;
    FileState& files_;
    FileCommands commands_;
    FolderWalk folderWalk_;
    GivenFiles given_;
    std::string folderPlaceOf_;  // the file the title's "[3 of 41]" belongs to
    PicturePrefetch prefetch_;
    bool keepShownOnStep_ = false;  // a step leaves an unchanged picture: it may be kept
};

// A file dialog over the window (the picture files, the name lists); false on Cancel.
bool runFileDialog(MainWindow& window, FileDialog::Mode mode, const char* caption, const std::vector<FileType>& types,
                   std::string& path, int& type, const std::string& directory);
