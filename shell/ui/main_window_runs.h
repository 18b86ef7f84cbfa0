#pragma once
// The main window's runs over many files: the multiple-open dialog and its run, drops, the
// slideshow, batch compression, the contact sheet and printing (main_window_runs.cpp and
// main_window_print.cpp), with their option dialogs, whichever menu their items are in.

#include <memory>
#include <string>
#include <vector>

#include "multi/run_state.h"
#include "shell/menu_targets.h"

class MainWindow;
class PrinterSelection;
struct ProgramState;

class WindowRuns : public RunCommands, public RunTarget {
public:
    explicit WindowRuns(MainWindow& window);

    // Runs the local files of a drop once the drop's own event is over.
    void runDropped(const std::vector<std::string>& names);
    // The printer every print of the program goes to.
    PrinterSelection& printerSelection();

    // RunCommands
    void multipleOpen() override;
    void runPicked() override;
    void print() override;
    void printerSetup() override;
    void slideshowOptions() override;
    void printerOptions() override;
    void contactSheetOptions() override;

    // RunTarget
    void setDropsAccepted(bool accepted) override;
    bool askSaveChanges() override;
    void runSlideshow(const std::vector<std::string>& names) override;
    void runBatchCompression(const std::vector<std::string>& names) override;
    void runPrinting(const std::vector<std::string>& names) override;
    void makeContactSheet(const std::vector<std::string>& names) override;
    void afterRun() override;

private:
    // Dialog 35; true on OK.
    bool runPrintDialog();
    // The slideshow: shows the loaded slide, full screen when the options say so.
    void showSlide();
    // The direction the user chose: +1 the next slide, -1 the previous one.
    int waitForNextSlide(bool canStepBack);

    MainWindow& window_;
    ProgramState& program_;
    std::shared_ptr<PrinterSelection> printer_;
};
