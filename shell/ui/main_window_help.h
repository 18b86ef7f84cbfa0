#pragma once
// The Help menu of the main window: Contents (and F1), About, Diagnosis and Device Caps.

#include "shell/menu_targets.h"

class MainWindow;
struct ProgramState;

class HelpMenu : public HelpMenuCommands {
public:
    explicit HelpMenu(MainWindow& window);

    void contents() override;
    void about() override;
    void diagnosis() override;
    void deviceCaps() override;

private:
    MainWindow& window_;
    ProgramState& program_;
};
