/*
 * Edits the slideshow settings and stores them on OK. The constructor copies the settings into the
 * controls and keeps the delay field enabled only while the automatic button is chosen. finish
 * checks the delay before it writes anything, so a refused number leaves the settings unchanged
 * and the dialog open.
 */
#include "multi/ui/slideshow_options_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "multi/ui/dialog_rows.h"
#include "services/messages.h"
#include "services/settings.h"
#include "shell/ui/dialog_frame.h"

namespace {
constexpr int kHelp = 27;
}

SlideshowOptionsDialog::SlideshowOptionsDialog(QWidget* owner, Settings& settings)
    : QDialog(owner), settings_(settings) {
    buildDialogRows(*this, 37, "Slideshow Options", 190, 84,
                    {
                        {101, RowKind::Radio, "&Automatic after", 8, 8, 70, 10},
                        {104, RowKind::Edit, nullptr, 80, 6, 30, 12},
                        {102, RowKind::Radio, "&Interactive after a mouse click.", 8, 22, 120, 10},
                        {103, RowKind::Check, "&Cycle slides", 8, 40, 80, 10},
                        {105, RowKind::Check, "&View full screen", 8, 54, 80, 10},
                        {1, RowKind::DefaultButton, "OK", 140, 6, 42, 14},
                        {2, RowKind::Button, "Cancel", 140, 24, 42, 14},
                        {998, RowKind::Button, "Help", 140, 42, 42, 14},
                    });
    auto* automatic = control<QRadioButton>(*this, 101);
    auto* interactive = control<QRadioButton>(*this, 102);
    auto* delay = control<QLineEdit>(*this, 104);
    control<QCheckBox>(*this, 103)->setChecked(settings.SSCycle() != 0);
    control<QCheckBox>(*this, 105)->setChecked(settings.SSFullScreen() != 0);
    delay->setText(QString::number(settings.SSNSecondsDelay()));
    (settings.SSAuto() ? automatic : interactive)->setChecked(true);
    delay->setEnabled(settings.SSAuto() != 0);
    // clicked, unlike toggled, is not sent by setChecked, so only the user's own click moves the
    // focus. The field is enabled first because a disabled widget does not take the focus.
    connect(automatic, &QRadioButton::clicked, this, [delay] {
        delay->setEnabled(true);
        delay->setFocus();
    });
    connect(interactive, &QRadioButton::clicked, this, [delay] { delay->setEnabled(false); });
    // OK goes to finish and not straight to accept, so that a wrong delay can keep the dialog
    // open.
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, [this] { finish(); });
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    connect(control<QPushButton>(*this, 998), &QPushButton::clicked, this, [] { helpContext(kHelp); });
    if (settings.SSAuto())
        delay->setFocus();
    else
        interactive->setFocus();
}

void SlideshowOptionsDialog::finish() {
    auto* delay = control<QLineEdit>(*this, 104);
    const bool automatic = control<QRadioButton>(*this, 101)->isChecked();
    // In interactive mode the stored delay is kept and the field's text ignored, so a bad number
    // left in the disabled field does not block OK.
    int seconds = settings_.SSNSecondsDelay();
    if (automatic) {
        bool ok = false;
        // An empty or non-numeric text leaves ok false. " 5 " is read as 5; 0 and 32767 pass, -1
        // and 32768 do not.
        const int value = delay->text().trimmed().toInt(&ok);
        // The delay is a 16-bit option: larger numbers are refused like negative ones.
        if (!ok || value < 0 || value > 32767) {
            showWarning("Please enter a non-negative number.");
            delay->setFocus();
            return;
        }
        seconds = value;
    }
    settings_.setSSAuto(automatic ? 1 : 0);
    settings_.setSSNSecondsDelay(seconds);
    settings_.setSSCycle(control<QCheckBox>(*this, 103)->isChecked() ? 1 : 0);
    settings_.setSSFullScreen(control<QCheckBox>(*this, 105)->isChecked() ? 1 : 0);
    accept();
}
