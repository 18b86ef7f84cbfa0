// Decoding ahead in the window: once the picture of a step or an Open has been painted, the
// next one in the direction of the step is decoded in the background, and a load of that
// file takes it.
#include <QTimer>

#include "platform/host.h"
#include "services/progress.h"
#include "shell/ui/main_window.h"
#include "shell/ui/main_window_file.h"

namespace {
constexpr int kBusyRetryMs = 20;
// Once the picture has been painted.
constexpr int kDecodeStartMs = 10;
}

PicturePrefetch& MainWindow::prefetch() { return file_->prefetch(); }

void FileMenu::usePrefetch() {
    commands_.takeReadyPicture = [this](const std::string& path, DIBImage& image, PictureSize& stored) {
        const DIBImage& shown = program_.mainImage;
        const PictureSize shownStored{files_.shrunkFromWidth ? files_.shrunkFromWidth : shown.Width(),
                                      files_.shrunkFromHeight ? files_.shrunkFromHeight : shown.Height()};
        return prefetch_.take(path, host().screenMetrics(), image, stored, {files_.currentPath, keepShownOnStep_, shownStored});
    };
    // Only the first picture named at start-up is waited for; the image is then empty.
    commands_.awaitPicture = [this](const std::string& path, DIBImage& image, PictureSize& stored) {
        return prefetch_.await(path, host().screenMetrics(), image, stored, {files_.currentPath, false, {}});
    };
}

// A picture opened by name is followed by the next one of its folder, as a step is.
void FileMenu::open() {
    commands_.openCommand();
    decodeNextLater(+1, kDecodeStartMs);
}

void FileMenu::reopen() {
    commands_.reopenCommand();
    decodeNextLater(+1, kDecodeStartMs);
}

void FileMenu::decodeNextLater(int direction, int ms) {
    const std::string shown = files_.currentPath;
    QTimer::singleShot(ms, &window_, [this, direction, shown] {
        if (files_.isUntitled() || files_.currentPath != shown || files_.changed)
            return;  // the user has gone elsewhere
        if (!isIdle()) {
            decodeNextLater(direction, kBusyRetryMs);  // a file is being read: the engine is taken
            return;
        }
        folderWalk_.locate(shown);
        const std::string next = folderWalk_.step(program_.engine, direction);
        if (!next.empty())
            prefetch_.decodeAhead(next, host().screenMetrics());
    });
}

