// Next and previous picture in the folder of the current file, asking about changes first as
// Open does; the title then shows the file's place among the folder's pictures.
#include "shell/ui/main_window.h"
#include "services/progress.h"
#include "shell/ui/full_screen_view.h"

void MainWindow::folderStepCommand(int direction) {
    if (files_.isUntitled() || !commands_.askSaveChanges())
        return;
    folderWalk_.locate(program_.engine, files_.currentPath);
    const std::string target = folderWalk_.step(direction);
    if (target.empty())
        return;
    files_.changed = false;
    if (commands_.openNamedFile(target)) {
        folderWalk_.locate(program_.engine, target);
        folderPlaceOf_ = files_.currentPath;
    } else {
        folderWalk_.forget();  // the folder has changed under the listing
        folderPlaceOf_.clear();
    }
    updateTitle();
    refreshMenuState();
}

// In the full-screen view outside a run the same keys step and the view shows the new picture.
void MainWindow::fullScreenFolderStep(int direction) {
    if (program_.run.isRunActive() || !isIdle())
        return;
    folderStepCommand(direction);
    if (fullScreen_)
        fullScreen_->update();
}
