// The main window's printing: Print, Printer setup, the printer options and a run that
// prints every file.
#include "multi/ui/print_dialogs.h"
#include "multi/ui/printer_selection.h"
#include "services/progress.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/main_window.h"
#include "shell/ui/main_window_runs.h"

namespace {
QString numberedPdfName(const QString& file, int n) {
    QString base = file;
    if (base.endsWith(".pdf", Qt::CaseInsensitive))
        base.chop(4);
    return QStringLiteral("%1-%2.pdf").arg(base).arg(n);
}
}  // namespace

PrinterSelection& WindowRuns::printerSelection() {
    if (!printer_)
        printer_ = std::make_shared<PrinterSelection>();
    return *printer_;
}

bool WindowRuns::runPrintDialog() {
    PrintDialog dialog(&window_, printerSelection());
    return runDialog(dialog, DialogPlacement::Small, &window_, program_.settings) == QDialog::Accepted;
}

void WindowRuns::print() {
    if (program_.mainImage.IsEmpty() || !runPrintDialog())
        return;
    printImage(printerSelection(), program_.mainImage, program_.settings, window_.files().currentName);
}

void WindowRuns::printerSetup() { printerSelection().setup(&window_); }

void WindowRuns::printerOptions() {
    PrinterOptionsDialog dialog(&window_, program_.settings);
    runDialog(dialog, DialogPlacement::Small, &window_, program_.settings);
}

void WindowRuns::runPrinting(const std::vector<std::string>& names) {
    if (!runPrintDialog())
        return;
    RunState& run = program_.run;
    // Every image is a document of its own: into one PDF file each would replace the one
    // before, so a run of several files numbers them (out-1.pdf, out-2.pdf, ...).
    QPrinter& printer = printerSelection().printer();
    const QString pdf = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    const bool numbered = !pdf.isEmpty() && names.size() > 1;
    for (std::size_t i = 0; i < names.size() && !run.isStopRequested(); ++i) {
        run.setIndex(int(i));
        window_.showProgressMenu(2);
        if (!window_.fileCommands().openNamedFile(names[i]))
            continue;
        if (run.isStopRequested())
            break;
        window_.showProgressMenu(6);
        if (numbered)
            printer.setOutputFileName(numberedPdfName(pdf, int(i) + 1));
        if (!printImage(printerSelection(), program_.mainImage, program_.settings, window_.files().currentName))
            run.requestStop();
    }
    if (numbered)
        printer.setOutputFileName(pdf);
    window_.restoreMainMenu();
    window_.restoreTitle();
}
