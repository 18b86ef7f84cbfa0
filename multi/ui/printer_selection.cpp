/*
 * Keeps one QPrinter for the run and prints images through it. The constructor picks the system
 * default printer or a PDF file, and the quality functions work by index into the list from
 * resolutionsOf, which is computed anew on each call so that it follows a change of printer.
 * printImage takes the printer as it then stands, works out the placement in device pixels, asks
 * about sizes that do not fit and paints a single page.
 */
#include "multi/ui/printer_selection.h"

#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>

#include "core/dibimage.h"
#include "multi/print_layout.h"
#include "platform/qt/image_paint.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {
// A PDF file has no resolutions of its own: these are offered.
const QList<int> kPdfResolutions = {300, 600, 1200};

// The result is never empty, as a printer that reports no resolutions gets the PDF ones; callers
// depend on this when they call first().
QList<int> resolutionsOf(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return kPdfResolutions;
    QList<int> list = QPrinterInfo(printer).supportedResolutions();
    return list.isEmpty() ? kPdfResolutions : list;
}

}  // namespace

PrinterSelection::PrinterSelection() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        defaultName_ = info.printerName();
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QDir::home().filePath("vuzad-azi.pdf"));
    }
    // Starts on the first offered resolution, so that the current one is an entry of the list.
    printer_->setResolution(resolutionsOf(*printer_).first());
}

QString PrinterSelection::description() const {
    const QPrinter& p = *printer_;
    QString device, port;
    if (p.outputFormat() == QPrinter::PdfFormat) {
        device = QStringLiteral("PDF file");
        port = p.outputFileName();
    } else {
        device = p.printerName();
        const QString location = QPrinterInfo(p).location();
        port = location.isEmpty() ? QStringLiteral("CUPS") : location;
    }
    if (p.outputFormat() != QPrinter::PdfFormat && !defaultName_.isEmpty() && device == defaultName_)
        return QStringLiteral("Default Printer (%1 on %2)").arg(device, port);
    // Both texts go into one arg call, so a percent sign and digit inside a printer or file name
    // is not taken for a place marker.
    return QStringLiteral("%1 on %2").arg(device, port);
}

QStringList PrinterSelection::qualities() const {
    QStringList entries;
    for (int dpi : resolutionsOf(*printer_))
        entries << QStringLiteral("%1x%1 dpi").arg(dpi);
    return entries;
}

// Not const: a resolution missing from the list, as may happen after a change of printer, is
// replaced by the first entry. With 300, 600 and 1200 offered, 600 gives index 1, while 720 sets
// the printer to 300 and gives 0.
int PrinterSelection::currentQuality() {
    const QList<int> list = resolutionsOf(*printer_);
    const int at = list.indexOf(printer_->resolution());
    if (at >= 0)
        return at;
    printer_->setResolution(list.first());
    return 0;
}

void PrinterSelection::chooseQuality(int index) {
    const QList<int> list = resolutionsOf(*printer_);
    // An index outside the list, such as the -1 of a combo box without a choice, changes nothing.
    if (index >= 0 && index < list.size())
        printer_->setResolution(list[index]);
}

bool PrinterSelection::setup(QWidget* owner) {
    // The dialog edits the held printer directly, so there is nothing to copy back on OK. Page
    // range and selection are switched off because a print is one image on one page.
    QPrintDialog dialog(printer_.get(), owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

int printImage(PrinterSelection& selection, const DIBImage& image, const Settings& settings,
               const std::string& documentName) {
    QPrinter& printer = selection.printer();
    if (!printer.isValid()) {
        showWarning("Error creating printer device context");
        return 0;
    }
    // The printable area in pixels at the chosen resolution, so a change of quality changes the
    // page size used for the placement. Only width and height are passed on.
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const PrinterPage page{paint.width(), paint.height(), 1, 1};
    const PrintOptions options{settings.FitPrinterPage() != 0, settings.CenterPrinterPage() != 0,
                               settings.PercentColsPrint(), settings.PercentRowsPrint()};
    const PrintPlacement at = placeOnPage(image.Width(), image.Height(), page, options);
    switch (checkPlacement(at, page)) {
    case PrintCheck::NullSize:
        if (askYesNo("Image will be printed with NULL dimensions, skip?") == kIdYes)
            return 1;
        // A side of zero can hide an overflow of the other side, so the check is repeated with
        // zero raised to 1: 5000 by 0 is tested as 5000 by 1. If that overflows, the second
        // question follows; otherwise printing goes on.
        if (checkPlacement({at.x, at.y, std::max(at.width, 1), std::max(at.height, 1)}, page) != PrintCheck::Overflows)
            break;
        [[fallthrough]];
    case PrintCheck::Overflows:
        if (askYesNo("Image will overflow printer page dimensions, skip?") == kIdYes)
            return 1;
        break;
    case PrintCheck::Fits: break;
    }
    beginWaitCursor();
    // The job name is cut to eight characters: "holiday.jpg" becomes "holiday.".
    printer.setDocName(QString::fromStdString(documentName).left(8));
    QPainter painter;
    bool ok = painter.begin(&printer);
    if (ok) {
        bool drawn = true;
        // With a zero side nothing is painted, but the page is still begun and ended, and this
        // counts as success.
        if (at.width > 0 && at.height > 0) {
            const QRect target(at.x, at.y, at.width, at.height);
            ViewScaler scaler;
            drawn = paintImageInto(painter, image, target, target, scaler);
        }
        // end() stands first so that the painter is finished even when drawing failed.
        ok = painter.end() && drawn;
    }
    endWaitCursor();
    if (!ok) {
        showWarning("Error printing image!");
        return 0;
    }
    return 1;
}
