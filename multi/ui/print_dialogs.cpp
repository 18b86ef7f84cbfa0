/*
 * Two modal dialogs built from row tables, whose controls are then looked up by number. The print
 * dialog holds no state of its own: a chosen quality and an accepted setup go straight to the
 * shared PrinterSelection, and showPrinter reads everything back from it. The options dialog works
 * the other way round: its controls are filled from Settings once, and nothing is written back
 * until OK runs finish.
 */
#include "multi/ui/print_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "multi/ui/printer_selection.h"
#include "platform/qt/dialogs/dialog_builder.h"
#include "services/settings.h"

namespace {
using K = ControlKind;

// Rows 1088 and 1136 start empty because their content depends on the printer; showPrinter fills
// them.
constexpr ControlRow kPrintRows[] = {
    {0, K::Label, "Printer:", 6, 6, 40, 10},
    {1088, K::Label, "", 6, 18, 160, 10},
    {0, K::Label, "Print quality:", 6, 36, 60, 10},
    {1136, K::Combo, "", 68, 34, 98, 12},
    {1, K::DefaultButton, "OK", 172, 6, 42, 14},
    {2, K::PlainButton, "Cancel", 172, 24, 42, 14},
    {23, K::PlainButton, "Setup...", 172, 42, 42, 14},
    {998, K::PlainButton, "Help", 6, 52, 42, 14},
};

// Each scroll bar's number label has the bar's id plus 2 (102 with 104, 103 with 105). The
// constructor's loop relies on this, so renumber them together.
constexpr ControlRow kOptionsRows[] = {
    {101, K::Check, "&Fit to printer page", 6, 6, 100, 10},
    {106, K::Check, "&Center", 6, 18, 100, 10},
    {0, K::Label, "Cols", 6, 34, 20, 10},
    {102, K::ScrollBar, "", 28, 34, 100, 10},
    {104, K::Label, "", 132, 34, 20, 10},
    {0, K::Label, "Rows", 6, 48, 20, 10},
    {103, K::ScrollBar, "", 28, 48, 100, 10},
    {105, K::Label, "", 132, 48, 20, 10},
    {1, K::DefaultButton, "OK", 154, 6, 40, 14},
    {2, K::PlainButton, "Cancel", 154, 24, 40, 14},
    {998, K::PlainButton, "Help", 154, 42, 40, 14},
};
constexpr int kOptionsHelp = 56;
}  // namespace

PrintDialog::PrintDialog(QWidget* owner, PrinterSelection& selection) : QDialog(owner), selection_(selection) {
    buildDialog(*this, {.number = 35, .title = "Print", .width = 220, .height = 70,
                        .helpContext = 14, .rows = kPrintRows});
    auto* quality = control<QComboBox>(*this, 1136);
    // The activated signal comes only from a choice by the user, so refilling the list in
    // showPrinter does not call back into chooseQuality.
    connect(quality, &QComboBox::activated, this, [this](int index) { selection_.chooseQuality(index); });
    connect(control<QPushButton>(*this, 23), &QPushButton::clicked, this, [this] {
        // An accepted setup may have switched printers, which changes both the description and the
        // list of resolutions, so both are shown afresh.
        if (selection_.setup(this))
            showPrinter();
    });
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    showPrinter();
}

void PrintDialog::showPrinter() {
    control<QLabel>(*this, 1088)->setText(selection_.description());
    auto* quality = control<QComboBox>(*this, 1136);
    // The old entries must go first, since addItems appends and the indexes have to match the
    // selection's own list.
    quality->clear();
    quality->addItems(selection_.qualities());
    // Asking for the current entry can itself set the printer to its first resolution, so list and
    // printer agree afterwards.
    quality->setCurrentIndex(selection_.currentQuality());
}

PrinterOptionsDialog::PrinterOptionsDialog(QWidget* owner, Settings& settings) : QDialog(owner), settings_(settings) {
    buildDialog(*this, {.number = 56, .title = "Printer Options", .width = 200, .height = 80,
                        .helpContext = kOptionsHelp, .rows = kOptionsRows});
    control<QCheckBox>(*this, 101)->setChecked(settings.FitPrinterPage() != 0);
    control<QCheckBox>(*this, 106)->setChecked(settings.CenterPrinterPage() != 0);
    const int values[2] = {settings.PercentColsPrint(), settings.PercentRowsPrint()};
    for (int i = 0; i < 2; ++i) {
        auto* bar = control<QScrollBar>(*this, 102 + i);
        auto* label = control<QLabel>(*this, 104 + i);
        // The range comes before the value: a new scroll bar ends at 99 and would cut a stored 100
        // down. A stored value outside 20 to 900 is clamped, so 1000 shows as 900 and OK then
        // saves 900.
        bar->setRange(20, 900);
        bar->setSingleStep(1);
        bar->setPageStep(8);
        connect(bar, &QScrollBar::valueChanged, label, [label](int v) { label->setText(QString::number(v)); });
        bar->setValue(values[i]);
        // Set by hand because valueChanged is silent when nothing changes: setRange has already
        // moved the bar to 20, so a stored 20 would leave the label blank.
        label->setText(QString::number(bar->value()));
    }
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, [this] { finish(); });
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
}

// Runs on OK only; Cancel goes directly to reject and leaves the settings as they were.
void PrinterOptionsDialog::finish() {
    settings_.setFitPrinterPage(control<QCheckBox>(*this, 101)->isChecked() ? 1 : 0);
    settings_.setCenterPrinterPage(control<QCheckBox>(*this, 106)->isChecked() ? 1 : 0);
    settings_.setPercentColsPrint(control<QScrollBar>(*this, 102)->value());
    settings_.setPercentRowsPrint(control<QScrollBar>(*this, 103)->value());
    accept();
}
