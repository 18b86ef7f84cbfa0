#include "shell/ui/main_window_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "formats/dispatch.h"
#include "formats/metadata/picture_info.h"
#include "formats/ui/picture_info_dialog.h"
#include "platform/qt/desktop_file_dialog.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/main_window.h"
#include "shell/ui/main_window_edit.h"

FileMenu::FileMenu(MainWindow& window)
    : window_(window), program_(window.program()), files_(window.files()),
      commands_(program_.engine, program_.mainImage, files_, *this), prefetch_(program_.engine) {
    commands_.settleSelection = [this] { return window_.settleSelection(); };
    usePrefetch();
    // A picture shrunk on reading is shown as read; an animated one at its size plays.
    commands_.onLoaded = [this](const std::string& path) {
        if (files_.shrunkFromWidth == 0 && files_.shrunkFromHeight == 0)
            window_.startAnimation(path);
    };
}

void FileMenu::newImage() { window_.edits().newImage(); }

// A detached area is applied first, or the save does not happen.
void FileMenu::save() {
    if (window_.settleSelection())
        commands_.saveCommand();
}

void FileMenu::saveAs() {
    if (window_.settleSelection())
        commands_.saveAsCommand();
}

void FileMenu::stepPage(int direction) {
    // A run owns the main image while it shows its files.
    if (program_.run.isRunActive() || !window_.settleSelection())
        return;
    commands_.stepPageCommand(direction);
    window_.refreshMenuState();
}

void FileMenu::exit() { window_.exitCommand(); }

bool FileMenu::runOpenDialog(std::string& path, int& type, const std::string& directory) {
    if (program_.settings.DesktopDialogs())
        return runDesktopOpenDialog(&window_, "Open Image File", openDialogTypes(), path, type, directory);
    return runFileDialog(window_, FileDialog::Open, "Open Image File", openDialogTypes(), path, type, directory);
}

bool FileMenu::runSaveDialog(std::string& path, int& type, const std::string& directory) {
    return runFileDialog(window_, FileDialog::Save, "Save Image as", saveFileTypes(), path, type, directory);
}

void FileMenu::repaintNow() { window_.repaintNow(); }
// The file commands place the window once a picture has been read.
void FileMenu::placeWindow() { window_.pictureLoaded(); }
void FileMenu::updateTitle() { window_.updateTitle(); }

// The freedesktop trash of the file's own disk, or of the home folder. Qt does not make a
// missing home trash and would then file the picture under the current folder, so the home
// trash is made first (private to the user), as the trash rules allow.
bool FileMenu::moveToTrash(const std::string& path) {
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    if (!QFileInfo::exists(home) && QDir().mkpath(home + "/files") && QDir().mkpath(home + "/info"))
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QFile::moveToTrash(QString::fromStdString(path));
}

bool runFileDialog(MainWindow& window, FileDialog::Mode mode, const char* caption, const std::vector<FileType>& types,
                   std::string& path, int& type, const std::string& directory) {
    FileDialog dialog(&window, mode, caption, types, type, QString::fromStdString(path),
                      QString::fromStdString(directory));
    if (runDialog(dialog, DialogPlacement::NotPlaced, &window, window.program().settings) != QDialog::Accepted)
        return false;
    path = dialog.chosenPath().toStdString();
    type = dialog.typeIndex();
    return true;
}

void FileMenu::imageInformation() {
    PictureInfoDialog dialog(&window_, describePicture(program_.engine, files_.currentPath, program_.mainImage));
    dialog.exec();
}
