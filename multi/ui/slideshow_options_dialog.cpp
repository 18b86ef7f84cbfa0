/*
 * Edits the slideshow settings through controls looked up by number. The constructor copies
 * Settings into the controls and keeps the delay field enabled only while automatic advance is
 * chosen. OK runs finish, which checks the delay before it stores anything, so a refused entry
 * leaves both the dialog open and the settings untouched.
 */
#include "multi/ui/slideshow_options_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dialogs/dialog_builder.h"
#include "services/messages.h"
#include "services/settings.h"

namespace {
using K = ControlKind;

constexpr ControlRow kRows[] = {
    {101, K::Radio, "&Automatic after", 8, 8, 70, 10},
    {104, K::Edit, "", 80, 6, 30, 12},
    {102, K::Radio, "&Interactive after a mouse click.", 8, 22, 140, 10},
    {103, K::Check, "&Cycle slides", 8, 40, 80, 10},
    {105, K::Check, "&View full screen", 8, 54, 80, 10},
    {1, K::DefaultButton, "OK", 152, 6, 42, 14},
    {2, K::PlainButton, "Cancel", 152, 24, 42, 14},
    {998, K::PlainButton, "Help", 152, 42, 42, 14},
};

}

SlideshowOptionsDialog::SlideshowOptionsDialog(QWidget* owner, Settings& settings)
    : QDialog(owner), settings_(settings) {
    buildDialog(*this, {.number = 37, .title = "Slideshow Options", .width = 200, .height = 84,
                        .helpContext = 27, .rows = kRows});
    auto* automatic = control<QRadioButton>(*this, 101);
    auto* interactive = control<QRadioButton>(*this, 102);
    auto* delay = control<QLineEdit>(*this, 104);
    control<QCheckBox>(*this, 103)->setChecked(settings.SSCycle() != 0);
    control<QCheckBox>(*this, 105)->setChecked(settings.SSFullScreen() != 0);
    delay->setText(QString::number(settings.SSNSecondsDelay()));
    (settings.SSAuto() ? automatic : interactive)->setChecked(true);
    // Set here as well as in the handlers below, because clicked is not emitted by setChecked.
    delay->setEnabled(settings.SSAuto() != 0);
    connect(automatic, &QRadioButton::clicked, this, [delay] {
        delay->setEnabled(true);
        delay->setFocus();
    });
    connect(interactive, &QRadioButton::clicked, this, [delay] { delay->setEnabled(false); });
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, [this] { finish(); });
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    // The focus starts on the delay only when it is enabled, as a disabled field cannot take it.
    if (settings.SSAuto())
        delay->setFocus();
    else
        interactive->setFocus();
}

void SlideshowOptionsDialog::finish() {
    auto* delay = control<QLineEdit>(*this, 104);
    const bool automatic = control<QRadioButton>(*this, 101)->isChecked();
    // In interactive mode the stored delay is kept and the text of the disabled field is not read,
    // so leftover text there cannot block OK.
    int seconds = settings_.SSNSecondsDelay();
    if (automatic) {
        bool ok = false;
        // Only a whole number passes: " 5 " gives 5 and 0 is accepted, while an empty field,
        // "2.5", "-1" and "32768" all lead to the warning.
        const int value = delay->text().trimmed().toInt(&ok);
        // The delay is a 16-bit option: larger numbers are refused like negative ones.
        if (!ok || value < 0 || value > 32767) {
            showWarning("Please enter a non-negative number.");
            delay->setFocus();
            // Returns without accept, so the user can correct the number in the field that now has
            // the focus.
            return;
        }
        seconds = value;
    }
    // All four settings are written together, past the last point where the input can be refused.
    settings_.setSSAuto(automatic ? 1 : 0);
    settings_.setSSNSecondsDelay(seconds);
    settings_.setSSCycle(control<QCheckBox>(*this, 103)->isChecked() ? 1 : 0);
    settings_.setSSFullScreen(control<QCheckBox>(*this, 105)->isChecked() ? 1 : 0);
    accept();
}
