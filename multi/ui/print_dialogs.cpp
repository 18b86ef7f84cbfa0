/*
 * Runs the two print dialogs, which treat their data in opposite ways. PrintDialog works directly
 * on the shared PrinterSelection: a quality picked or a setup accepted takes effect at once, and
 * showPrinter rebuilds the display from the selection. PrinterOptionsDialog copies the settings
 * into its controls and writes them back only in finish, so its Cancel leaves them unchanged.
 */
#include "multi/ui/print_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "multi/ui/dialog_rows.h"
#include "multi/ui/printer_selection.h"
#include "services/settings.h"
#include "shell/ui/dialog_frame.h"

namespace {
constexpr int kPrintHelp = 14;
constexpr int kOptionsHelp = 56;
}  // namespace

PrintDialog::PrintDialog(QWidget* owner, PrinterSelection& selection) : QDialog(owner), selection_(selection) {
    // Rows numbered -1 are fixed captions. They share one object name, so control() cannot be used
    // to tell them apart.
    buildDialogRows(*this, 35, "Print", 220, 70,
                    {
                        {-1, RowKind::Label, "Printer:", 6, 6, 40, 10},
                        {1088, RowKind::Label, "", 6, 18, 160, 10},
                        {-1, RowKind::Label, "Print quality:", 6, 36, 50, 10},
                        {1136, RowKind::Combo, nullptr, 58, 34, 108, 12},
                        {1, RowKind::DefaultButton, "OK", 172, 6, 42, 14},
                        {2, RowKind::Button, "Cancel", 172, 24, 42, 14},
                        {23, RowKind::Button, "Setup...", 172, 42, 42, 14},
                        {998, RowKind::Button, "Help", 6, 52, 42, 14},
                    });
    auto* quality = control<QComboBox>(*this, 1136);
    // activated is sent only for a choice by the user, so refilling the combo in showPrinter does
    // not call chooseQuality.
    connect(quality, &QComboBox::activated, this, [this](int index) { selection_.chooseQuality(index); });
    connect(control<QPushButton>(*this, 23), &QPushButton::clicked, this, [this] {
        // An accepted setup may have switched to a printer with other resolutions, so the name and
        // the quality list are both rebuilt.
        if (selection_.setup(this))
            showPrinter();
    });
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    connect(control<QPushButton>(*this, 998), &QPushButton::clicked, this, [] { helpContext(kPrintHelp); });
    showPrinter();
}

void PrintDialog::showPrinter() {
    control<QLabel>(*this, 1088)->setText(selection_.description());
    auto* quality = control<QComboBox>(*this, 1136);
    quality->clear();
    quality->addItems(selection_.qualities());
    // The index fits the entries just added because qualities and currentQuality read the same
    // resolution list. currentQuality may also change the printer's resolution, to the first
    // entry, when the current one is not listed.
    quality->setCurrentIndex(selection_.currentQuality());
}

PrinterOptionsDialog::PrinterOptionsDialog(QWidget* owner, Settings& settings) : QDialog(owner), settings_(settings) {
    buildDialogRows(*this, 56, "Printer Options", 200, 80,
                    {
                        {101, RowKind::Check, "&Fit to printer page", 6, 6, 100, 10},
                        {106, RowKind::Check, "&Center", 6, 18, 100, 10},
                        {-1, RowKind::Label, "Cols", 6, 34, 20, 10},
                        {102, RowKind::ScrollBar, nullptr, 28, 34, 100, 10},
                        {104, RowKind::Label, "", 132, 34, 20, 10},
                        {-1, RowKind::Label, "Rows", 6, 48, 20, 10},
                        {103, RowKind::ScrollBar, nullptr, 28, 48, 100, 10},
                        {105, RowKind::Label, "", 132, 48, 20, 10},
                        {1, RowKind::DefaultButton, "OK", 154, 6, 40, 14},
                        {2, RowKind::Button, "Cancel", 154, 24, 40, 14},
                        {998, RowKind::Button, "Help", 154, 42, 40, 14},
                    });
    control<QCheckBox>(*this, 101)->setChecked(settings.FitPrinterPage() != 0);
    control<QCheckBox>(*this, 106)->setChecked(settings.CenterPrinterPage() != 0);
    const int values[2] = {settings.PercentColsPrint(), settings.PercentRowsPrint()};
    // Pass 0 joins scroll bar 102 to label 104 for the columns, pass 1 joins 103 to 105 for the
    // rows.
    for (int i = 0; i < 2; ++i) {
        auto* bar = control<QScrollBar>(*this, 102 + i);
        auto* label = control<QLabel>(*this, 104 + i);
        // The range must come before the value: under Qt's default range of 0 to 99, a stored 250
        // would be cut to 99. A stored value outside 20 to 900 moves to the nearer bound, and OK
        // then saves that bound.
        bar->setRange(20, 900);
        bar->setSingleStep(1);
        bar->setPageStep(8);
        connect(bar, &QScrollBar::valueChanged, label, [label](int v) { label->setText(QString::number(v)); });
        bar->setValue(values[i]);
        // valueChanged is not sent when the value stays the same, as with a stored 20 on a bar
        // already at 20, so the label is also filled directly.
        label->setText(QString::number(bar->value()));
    }
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, [this] { finish(); });
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    connect(control<QPushButton>(*this, 998), &QPushButton::clicked, this, [] { helpContext(kOptionsHelp); });
}

// Nothing needs checking, as the bars can only hold 20 to 900. The settings are written before
// accept(), so a caller waiting in exec() finds the new values.
void PrinterOptionsDialog::finish() {
    settings_.setFitPrinterPage(control<QCheckBox>(*this, 101)->isChecked() ? 1 : 0);
    settings_.setCenterPrinterPage(control<QCheckBox>(*this, 106)->isChecked() ? 1 : 0);
    settings_.setPercentColsPrint(control<QScrollBar>(*this, 102)->value());
    settings_.setPercentRowsPrint(control<QScrollBar>(*this, 103)->value());
    accept();
}
