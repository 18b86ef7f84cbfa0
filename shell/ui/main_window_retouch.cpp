// The Retouch menu's dialog commands: each runs its dialog over a saved state of the image,
// which becomes the undo on OK and is put back on Cancel.
#include "retouch/ui/adjust_dialog.h"
#include "shell/ui/dialog_frame.h"
#include "shell/ui/main_window.h"

namespace {
bool modeOfCommand(int command, AdjustMode& mode) {
    for (int m = 0; m <= int(AdjustMode::Exp); ++m)
        if (adjustModeInfo(AdjustMode(m)).command == command) {
            mode = AdjustMode(m);
            return true;
        }
    return false;
}
}  // namespace

void MainWindow::adjustCommand(int command) {
    DIBImage& image = program_.mainImage;
    AdjustMode mode;
    if (image.IsEmpty() || !modeOfCommand(command, mode))
        return;
    AdjustSession session;
    if (!session.begin(image))
        return;
    AdjustDialog dialog(this, mode, session, program_.channelTables, program_.ycbcr, program_.settings,
                        [this] { repaintNow(); });
    const bool keep = runDialog(dialog, DialogPlacement::Small, this, program_.settings) == QDialog::Accepted;
    session.finish(keep);
    if (keep)
        imageEdited(false);
    else
        repaintNow();
    refreshMenuState();
}
