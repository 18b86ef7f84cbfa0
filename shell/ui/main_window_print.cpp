// The main window's printing: Print, Printer setup, the printer options and a run that
// prints every file.
#include "multi/ui/print_dialogs.h"
#include "multi/ui/printer_selection.h"
#include "services/progress.h"
#include "shell/ui/dialog_frame.h"
#include "shell/ui/main_window.h"

PrinterSelection& MainWindow::printerSelection() {
    if (!printer_)
        printer_ = std::make_shared<PrinterSelection>();
    return *printer_;
}

bool MainWindow::runPrintDialog() {
    PrintDialog dialog(this, printerSelection());
    return runDialog(dialog, DialogPlacement::Small, this, program_.settings) == QDialog::Accepted;
}

void MainWindow::printCommand() {
    if (program_.mainImage.IsEmpty() || !runPrintDialog())
        return;
    printImage(printerSelection(), program_.mainImage, program_.settings, files_.currentName);
}

void MainWindow::printerSetupCommand() { printerSelection().setup(this); }

void MainWindow::printerOptionsCommand() {
    PrinterOptionsDialog dialog(this, program_.settings);
    runDialog(dialog, DialogPlacement::Small, this, program_.settings);
}

void MainWindow::runPrinting(const std::vector<std::string>& names) {
    if (!runPrintDialog())
        return;
    RunState& run = program_.run;
    for (std::size_t i = 0; i < names.size() && !run.isStopRequested(); ++i) {
        run.setIndex(int(i));
        showProgressMenu(2);
        if (!commands_.openNamedFile(names[i]))
            continue;
        if (run.isStopRequested())
            break;
        showProgressMenu(6);
        if (!printImage(printerSelection(), program_.mainImage, program_.settings, files_.currentName))
            run.requestStop();
    }
    restoreMainMenu();
    restoreTitle();
}
