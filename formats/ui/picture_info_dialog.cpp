/*
 * Builds the box from a table of control rows, fills its two lists from the given PictureInfo and
 * puts their lines on the clipboard as text. The ids in the table tie the parts together: the
 * constructor and copyLines find the controls by them, so an id must change in both places.
 */
#include "formats/ui/picture_info_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>

#include "platform/qt/dialogs/dialog_builder.h"

namespace {
using K = ControlKind;
constexpr ControlRow kRows[] = {
    {0, K::Label, "&Picture:", 6, 4, 120, 8},
    {101, K::ExtendedList, "", 6, 14, 288, 104},
    {0, K::Label, "&All tags:", 6, 122, 120, 8},
    {102, K::ExtendedList, "", 6, 132, 288, 112},
    {1, K::DefaultButton, "OK", 6, 250, 40, 14},
    {103, K::Button, "&Copy", 52, 250, 40, 14},
    {998, K::Button, "Help", 98, 250, 40, 14},
};

void fill(QListWidget* list, const std::vector<InfoLine>& lines) {
    for (const InfoLine& l : lines)
        list->addItem(QString::fromStdString(l.key + ": " + l.value));
}

// Lines come out in list order, whatever order they were selected in, each ending in a newline; an
// empty list gives an empty string.
QString linesOf(QListWidget* list, bool selectedOnly) {
    QString text;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected())
            text += list->item(i)->text() + '\n';
    return text;
}
}  // namespace

PictureInfoDialog::PictureInfoDialog(QWidget* parent, const PictureInfo& info) : QDialog(parent) {
    buildDialog(*this, {.number = 80, .title = "Image information", .width = 300, .height = 270, .helpContext = 80,
                        .rows = kRows});
    fill(control<QListWidget>(*this, 101), info.summary);
    fill(control<QListWidget>(*this, 102), info.tags);
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 103), &QPushButton::clicked, this, &PictureInfoDialog::copyLines);
}

void PictureInfoDialog::copyLines() {
    auto* summary = control<QListWidget>(*this, 101);
    auto* tags = control<QListWidget>(*this, 102);
    // One flag serves both lists: with two tags selected and nothing in the summary, only those
    // two lines are copied.
    const bool selected = !summary->selectedItems().isEmpty() || !tags->selectedItems().isEmpty();
    QApplication::clipboard()->setText(linesOf(summary, selected) + linesOf(tags, selected));
}
