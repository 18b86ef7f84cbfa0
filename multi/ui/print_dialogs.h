#pragma once
// Dialog 35 "Print" (the printer and its quality) and dialog 56 "Printer Options" (fit,
// centre and the two scales).

#include <QDialog>

class PrinterSelection;
class Settings;

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    PrintDialog(QWidget* owner, PrinterSelection& selection);

private:
    void showPrinter();
    PrinterSelection& selection_;
};

class PrinterOptionsDialog : public QDialog {
    Q_OBJECT
public:
    PrinterOptionsDialog(QWidget* owner, Settings& settings);

private:
    void finish();
    Settings& settings_;
};
