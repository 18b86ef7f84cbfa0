/*
 * Builds the dialog from a table of rows, sets its controls from a ColorDepthChoice and, on OK,
 * reads them back into choice_. Controls are looked up by number, so the table, the palette list
 * and the numbers in the methods must agree. choice_ changes only when OK succeeds; after Cancel
 * it still equals the preset.
 */
#include "core/ui/color_depth_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dialogs/dialog_builder.h"
#include "services/messages.h"

namespace {
using K = ControlKind;
// The constructor checks one radio for the image kind and one for the palette, so the two sets,
// marked 1 and 2 in the last column, must stay independently exclusive.
constexpr ControlRow kRows[] = {
    {101, K::Radio, "&True color image", 8, 6, 140, 10, 1},
    {102, K::Radio, "&Palette image", 8, 18, 140, 10, 1},
    {0, K::Group, "Palette creation and quantizing options:", 6, 32, 196, 86},
    {105, K::Radio, "&256 colors (including Windows palette).", 14, 44, 180, 10, 2},
    {106, K::Radio, "&Windows palette (16 colors).", 14, 56, 180, 10, 2},
    {107, K::Radio, "&Black && White.", 14, 68, 180, 10, 2},
    {103, K::Radio, "&Custom number of colors:", 14, 81, 110, 10, 2},
    {104, K::Edit, "256", 128, 80, 30, 12},
    {108, K::Check, "Enable Floyd-Steinberg &Dithering", 14, 100, 180, 10},
    {1, K::DefaultButton, "OK", 8, 126, 40, 14},
    {2, K::Button, "Cancel", 54, 126, 40, 14},
    {998, K::Button, "Help", 100, 126, 40, 14},
};
// These constants double as control numbers: each must match a palette radio in kRows.
constexpr int kPaletteChoices[] = {kPalette256, kPaletteWindows, kPaletteBlackWhite, kPaletteCustom};
}  // namespace

ColorDepthDialog::ColorDepthDialog(QWidget* parent, const char* caption, const ColorDepthChoice& preset)
    : QDialog(parent), choice_(preset) {
    buildDialog(*this, {.number = 38, .title = caption, .width = 208, .height = 148, .helpContext = 38, .rows = kRows});
    control<QRadioButton>(*this, preset.palette ? 102 : 101)->setChecked(true);
    control<QRadioButton>(*this, 101)->setEnabled(preset.trueColorAllowed);
    control<QRadioButton>(*this, preset.choice)->setChecked(true);
    if (preset.choice == kPaletteCustom)
        control<QLineEdit>(*this, 104)->setText(QString::number(preset.custom));
    control<QCheckBox>(*this, 108)->setChecked(preset.dither);
    for (int n : {101, 102, 105, 106, 107})
        connect(control<QRadioButton>(*this, n), &QRadioButton::clicked, this, &ColorDepthDialog::enableControls);
    // Enabling comes first because a disabled field cannot take the focus.
    connect(control<QRadioButton>(*this, 103), &QRadioButton::clicked, this, [this] {
        enableControls();
        control<QLineEdit>(*this, 104)->setFocus();
    });
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &ColorDepthDialog::okClicked);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    // setChecked does not emit clicked, so the initial enabling needs this direct call.
    enableControls();
    if (preset.palette && preset.choice == kPaletteCustom)
        control<QLineEdit>(*this, 104)->setFocus();
}

void ColorDepthDialog::enableControls() {
    const bool palette = control<QRadioButton>(*this, 102)->isChecked();
    for (int n : kPaletteChoices)
        control<QRadioButton>(*this, n)->setEnabled(palette);
    control<QLineEdit>(*this, 104)->setEnabled(palette && control<QRadioButton>(*this, 103)->isChecked());
}

void ColorDepthDialog::okClicked() {
    // Edits a copy, so a rejected count leaves choice_ untouched.
    ColorDepthChoice c = choice_;
    c.palette = control<QRadioButton>(*this, 102)->isChecked();
    c.dither = control<QCheckBox>(*this, 108)->isChecked();
    // Read even for true color: disabled radios keep their check, so the palette choice is carried
    // along.
    for (int n : kPaletteChoices)
        if (control<QRadioButton>(*this, n)->isChecked())
            c.choice = n;
    // The count matters only here; with 256 colors chosen, unusable text in the field does not
    // block OK.
    if (c.palette && c.choice == kPaletteCustom) {
        QLineEdit* field = control<QLineEdit>(*this, 104);
        if (!parseCustomCount(field->text().toStdString(), c.custom)) {
            showWarningFor(this, "%s", kCustomCountMessage);
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    choice_ = c;
    accept();
}
