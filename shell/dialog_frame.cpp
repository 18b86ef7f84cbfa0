/*
 * Turns the stored offset of a small or big dialog into a screen position, and a dialog's position
 * back into an offset. Both directions choose the settings pair by DialogPlacement, so what
 * rememberDialogPos stores for a kind is what placeDialog reads for it later.
 */
#include "shell/dialog_frame.h"

#include "services/settings.h"

DialogPoint placeDialogAt(int mainLeft, int mainTop, int offsetX, int offsetY, int w, int h, int screenW,
                          int screenH) {
    auto clamp = [](int at, int size, int screen) {
        if (at < 0)
            return 0;
        // A dialog 300 wide at 900 on a 1024 screen would end at 1200, so it moves back to 724.
        return at + size > screen ? screen - size : at;
    };
    return {clamp(mainLeft + offsetX, w, screenW), clamp(mainTop + offsetY, h, screenH)};
}

DialogPoint placeDialog(const Settings& settings, DialogPlacement kind, int mainLeft, int mainTop, int w, int h,
                        int screenW, int screenH) {
    // NotPlaced reads the small offsets here, but rememberDialogPos stores nothing for it.
    const bool big = kind == DialogPlacement::Big;
    return placeDialogAt(mainLeft, mainTop, big ? settings.BigDlgX() : settings.DlgX(),
                         big ? settings.BigDlgY() : settings.DlgY(), w, h, screenW, screenH);
}

void rememberDialogPos(Settings& settings, DialogPlacement kind, int dialogLeft, int dialogTop, int mainLeft,
                       int mainTop) {
    if (kind == DialogPlacement::Big) {
        settings.setBigDlgX(dialogLeft - mainLeft);
        settings.setBigDlgY(dialogTop - mainTop);
    } else if (kind == DialogPlacement::Small) {
        settings.setDlgX(dialogLeft - mainLeft);
        settings.setDlgY(dialogTop - mainTop);
    }
}
