/*
 * Shows the image filters kept in the settings and edits the current one: its weights, division
 * factor, bias and channels. A field is stored when its editing finishes, a channel box when it is
 * clicked; each time the filter is copied, changed and put back with setFilter. Exec, OK and a
 * switch to another filter first read all the fields, so a value still being typed counts.
 * Renaming and restoring the defaults also work on the settings, and the controls are then filled
 * from them again.
 */
#include "retouch/ui/filter_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "retouch/filter.h"
#include "retouch/filter_panel.h"
#include "services/messages.h"
#include "services/settings.h"

namespace {
using K = ControlKind;
constexpr int kFilterHelp = 49;  // both dialogs

std::vector<ControlRow> panelRows() {
    std::vector<ControlRow> rows = {
        {110, K::List, "", 6, 6, 84, 136},
        {0, K::Label, "Division factor:", 96, 82, 62, 8},
        {109, K::Edit, "", 160, 80, 30, 12},
        {0, K::Label, "Bias:", 96, 98, 62, 8},
        {108, K::Edit, "", 160, 96, 30, 12},
        {103, K::Check, "&Red", 236, 8, 50, 10},
        {104, K::Check, "&Green", 236, 20, 50, 10},
        {105, K::Check, "&Blue", 236, 32, 50, 10},
        {107, K::Button, "Re&name selected filter", 6, 148, 84, 14},
        {106, K::Button, "Defaults", 96, 148, 44, 14},
        {24, K::Button, "Exec", 144, 148, 40, 14},
        {1, K::DefaultButton, "OK", 188, 148, 40, 14},
        {2, K::Button, "Cancel", 232, 148, 40, 14},
        {998, K::Button, "Help", 276, 148, 40, 14},
    };
    // The weight in row r, column c has number kFilterFirstWeight + 5 * r + c; row 2, column 3 is
    // the first plus 13, at x 177, y 36. The grid ends at x 229 and y 76, just clear of the
    // channel boxes at 236 and the division factor at 80.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            rows.push_back({kFilterFirstWeight + 5 * r + c, K::Edit, "", 96 + 27 * c, 8 + 14 * r, 25, 12});
    return rows;
}

constexpr ControlRow kRenameRows[] = {
    {0, K::Label, "Rename:", 6, 8, 36, 8},   {101, K::Label, "", 44, 8, 78, 8},
    {0, K::Label, "As:", 6, 24, 36, 8},      {102, K::Edit, "", 44, 22, 78, 12},
    {1, K::DefaultButton, "OK", 6, 42, 36, 14}, {2, K::Button, "Cancel", 46, 42, 36, 14},
    {998, K::Button, "Help", 86, 42, 36, 14},
};
}  // namespace

FilterDialog::FilterDialog(QWidget* parent, AdjustSession& session, Settings& settings, int& current,
                           std::function<void()> repaint)
    : QDialog(parent), session_(session), settings_(settings), current_(current), repaint_(std::move(repaint)) {
    const std::vector<ControlRow> rows = panelRows();
    buildDialog(*this, {.number = 52, .title = "Image Filter Control Pannel", .width = 322, .height = 168,
                        .helpContext = kFilterHelp, .rows = rows});
    for (int i = 0; i < kFilterEditCount; ++i) {
        const int edit = filterEditNumber(i);
        // editingFinished comes on Enter or when the field loses the focus. The number is captured
        // by value because the loop variable is gone by then.
        connect(control<QLineEdit>(*this, edit), &QLineEdit::editingFinished, this, [this, edit] { readEdit(edit); });
    }
    const int channels[3] = {103, 104, 105};
    for (int i = 0; i < 3; ++i)
        connect(control<QCheckBox>(*this, channels[i]), &QCheckBox::clicked, this, [this, i](bool on) {
            // The filter is looked up at the click, so the box acts on the filter that is current
            // at that time.
            FilterSpec f = settings_.filter(current_);
            (i == 0 ? f.red : i == 1 ? f.green : f.blue) = on ? 1 : 0;
            settings_.setFilter(current_, f);
        });
    connect(control<QListWidget>(*this, 110), &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= kFilterCount || row == current_)
            return;
        // The fields still show the old filter, so they must be read before current_ changes;
        // otherwise its values would be stored in the newly chosen one.
        readAllEdits();
        current_ = row;
        showFilter();
    });
    connect(control<QPushButton>(*this, 107), &QPushButton::clicked, this, &FilterDialog::rename);
    connect(control<QPushButton>(*this, 106), &QPushButton::clicked, this, &FilterDialog::defaults);
    connect(control<QPushButton>(*this, 24), &QPushButton::clicked, this, &FilterDialog::exec_);
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, [this] {
        readAllEdits();
        accept();
    });
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    // fillList and showFilter both use current_ as an index, so a value out of range becomes 0
    // first.
    if (current_ < 0 || current_ >= kFilterCount)
        current_ = 0;
    fillList();
    showFilter();
}

void FilterDialog::fillList() {
    QListWidget* list = control<QListWidget>(*this, 110);
    // Clearing the list and setting its row would send currentRowChanged; refilling must not pass
    // for a choice by the user.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int i = 0; i < kFilterCount; ++i)
        list->addItem(QString::fromStdString(settings_.filter(i).name));
    list->setCurrentRow(current_);
}

// Filling the controls stores nothing: setChecked does not send clicked, and setText does not send
// editingFinished.
void FilterDialog::showFilter() {
    const FilterSpec& f = settings_.filter(current_);
    control<QCheckBox>(*this, 103)->setChecked(f.red != 0);
    control<QCheckBox>(*this, 104)->setChecked(f.green != 0);
    control<QCheckBox>(*this, 105)->setChecked(f.blue != 0);
    for (int i = 0; i < kFilterEditCount; ++i) {
        const int edit = filterEditNumber(i);
        control<QLineEdit>(*this, edit)->setText(QString::fromStdString(filterFieldText(f, edit)));
    }
}

// The field is read into a copy of the filter. If readFilterField refuses the text, the settings
// stay as they are and the field is written again from the copy.
void FilterDialog::readEdit(int edit) {
    QLineEdit* field = control<QLineEdit>(*this, edit);
    FilterSpec f = settings_.filter(current_);
    if (readFilterField(f, edit, field->text().toStdString()))
        settings_.setFilter(current_, f);
    else
        field->setText(QString::fromStdString(filterFieldText(f, edit)));
}

void FilterDialog::readAllEdits() {
    for (int i = 0; i < kFilterEditCount; ++i)
        readEdit(filterEditNumber(i));
}

void FilterDialog::exec_() {
    readAllEdits();
    ApplyFilter(settings_.filter(current_), session_);
    if (repaint_)
        repaint_();
}

void FilterDialog::rename() {
    QListWidget* list = control<QListWidget>(*this, 110);
    // After a rename the list has no current row, so a second rename without a new selection goes
    // to the current filter.
    const int row = list->currentRow() >= 0 ? list->currentRow() : current_;
    RenameFilterDialog dialog(this, QString::fromStdString(settings_.filter(row).name));
    // The new name is tried only after OK; if renameFilter refuses it, the list stays unchanged.
    if (runDialog(dialog, DialogPlacement::NotPlaced, nullptr, settings_) != QDialog::Accepted ||
        !renameFilter(settings_, row, dialog.name().toStdString()))
        return;
    const QSignalBlocker quiet(list);
    // The name is read back from the settings, so the list shows what was really stored.
    list->item(row)->setText(QString::fromStdString(settings_.filter(row).name));
    list->setCurrentRow(-1);  // the list shows no selection; the current filter stays
    list->clearSelection();
}

// Both the list and the fields must be filled again. With old texts left in the fields, the next
// readAllEdits would store them over the defaults.
void FilterDialog::defaults() {
    if (!askOkCancelFor(this, "%s", kFilterDefaultsQuestion))
        return;
    setDefaultFilters(settings_);
    fillList();
    showFilter();
}

RenameFilterDialog::RenameFilterDialog(QWidget* parent, const QString& name) : QDialog(parent) {
    buildDialog(*this, {.number = 53, .title = "Rename Filter", .width = 128, .height = 62, .helpContext = kFilterHelp,
                        .rows = kRenameRows});
    control<QLabel>(*this, 101)->setText(name);
    auto* edit = control<QLineEdit>(*this, 102);
    // The limit also applies to the text set next: a name longer than 14 characters is whole in
    // the label but cut in the field.
    edit->setMaxLength(14);
    edit->setText(name);
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, [this, edit] {
        // With an empty name OK does nothing and the dialog stays open.
        if (!edit->text().isEmpty())
            accept();
    });
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the field itself, so it still works after the dialog has closed, as long as the object
// exists; rename relies on that.
QString RenameFilterDialog::name() const { return control<QLineEdit>(*this, 102)->text(); }
