#pragma once
// The printer of the whole run: the system's default printer (CUPS) when there is one, else
// a PDF file, so that printing is always possible; changed only by the setup dialog and the
// Print dialog's quality list. Prints one image to a page.

#include <QPrinter>
#include <QStringList>
#include <memory>
#include <string>

class DIBImage;
class QWidget;
class Settings;

class PrinterSelection {
public:
    PrinterSelection();
    QPrinter& printer() { return *printer_; }
    // "Default Printer (%s on %s)" for the system's default printer, else "%s on %s".
    QString description() const;
    // The resolutions offered, "%dx%d dpi", and the entry of the current one (which is made
    // the first entry's when it is not among them).
    QStringList qualities() const;
    int currentQuality();
    void chooseQuality(int index);
    // The system's print dialog over the selection; OK keeps what was chosen.
    bool setup(QWidget* owner);

private:
    std::unique_ptr<QPrinter> printer_;
    QString defaultName_;
};

// Prints the image on one page as the printer options say: 1 printed or skipped, 0 failed
// (after the message).
int printImage(PrinterSelection& selection, const DIBImage& image, const Settings& settings,
               const std::string& documentName);
