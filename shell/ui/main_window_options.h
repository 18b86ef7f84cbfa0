#pragma once
// The Options menu of the main window: Full screen, zoom and fit, the Interface, Background
// color, Quantizing, Jpeg I/O and Memory dialogs, and Load all, Save all and Default.

#include "shell/menu_targets.h"

class MainWindow;
struct ProgramState;

class OptionsMenu : public OptionsMenuCommands {
public:
    explicit OptionsMenu(MainWindow& window);

    void fullScreen() override;
    void zoom(int command) override;
    void interfaceOptions() override;
    void backgroundColor() override;
    void quantizing() override;
    void jpegIo() override;
    void memoryOptions() override;
    void loadAllSettings() override;
    void saveAllSettings() override;
    void defaultSettings() override;
    void pauseAnimation() override;
    void nextFrame() override;

private:
    MainWindow& window_;
    ProgramState& program_;
};
