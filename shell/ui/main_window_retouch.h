#pragma once
// The Retouch menu of the main window: the colour adjustments of the adjustment rows,
// Interactive RGB, GrayScale, Negative, the palette entry, the colour depth and the filters.

#include "shell/menu_targets.h"

class AdjustSession;
class MainWindow;
class QDialog;
enum class DialogPlacement;
struct ProgramState;

class RetouchMenu : public RetouchMenuCommands {
public:
    explicit RetouchMenu(MainWindow& window);

    void adjust(int command) override;
    void interactiveRgb() override;
    void grayScale() override;
    void negative() override;
    void paletteEntry() override;
    void colorDepth() override;
    void imageFilters() override;

private:
    // Runs a dialog that previews into the image, which OK keeps and Cancel puts back.
    void runPreviewDialog(QDialog& dialog, DialogPlacement placement, AdjustSession& session);

    MainWindow& window_;
    ProgramState& program_;
};
