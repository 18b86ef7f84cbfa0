#pragma once
// Remembered dialog positions: small and big dialogs reopen at the offset from the main
// window where the user last left them, kept fully on the screen.

class Settings;

enum class DialogPlacement { Small, Big, NotPlaced };

struct DialogPoint {
    int x, y;
};

// The place of a dialog of size w x h: the main window's corner plus the offset, moved
// back onto a screen of screenW x screenH when it would cross an edge.
DialogPoint placeDialogAt(int mainLeft, int mainTop, int offsetX, int offsetY, int w, int h, int screenW,
                          int screenH);

// Where a dialog of this kind goes, from the offsets in the settings.
DialogPoint placeDialog(const Settings& settings, DialogPlacement kind, int mainLeft, int mainTop, int w, int h,
                        int screenW, int screenH);
// Stores the dialog's offset from the main window (DlgX/DlgY or BigDlgX/BigDlgY).
void rememberDialogPos(Settings& settings, DialogPlacement kind, int dialogLeft, int dialogTop, int mainLeft,
                       int mainTop);
