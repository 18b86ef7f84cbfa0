/*
 * Runs two dialogs that ask for an image size, each built from a table of controls, and keeps the
 * answer in size_. A preset click fills both edits at once, while a typed side waits until its
 * edit loses the focus or OK is pressed; then readEdit checks it and hands it to the dialog's own
 * takeSide. SizeDialog stores that side alone, ResizeDialog passes it through aspectSize, which
 * sees both sides. The modified flag of each edit marks text not yet read, so taking a side has to
 * clear it.
 */
#include "retouch/ui/size_dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "platform/qt/dialogs/dialog_builder.h"
#include "services/messages.h"

namespace {
using K = ControlKind;

// The constructor finds the edits as 101 + i and the presets as 103 + i, so these numbers must
// stay consecutive and the radio rows in the order of currentSizePresets.
constexpr ControlRow kSizeRows[] = {
    {0, K::Label, "&Width:", 8, 10, 30, 8},
    {101, K::Edit, "", 40, 8, 36, 12},
    {0, K::Label, "&Height:", 8, 26, 30, 8},
    {102, K::Edit, "", 40, 24, 36, 12},
    {103, K::Radio, "640 x &480", 90, 6, 70, 10},
    {104, K::Radio, "800 x &600", 90, 18, 70, 10},
    {105, K::Radio, "1024 x &768", 90, 30, 70, 10},
    {106, K::Radio, "1280 x &1024", 90, 42, 70, 10},
    {107, K::Radio, "&Desktop size", 90, 54, 70, 10},
    {108, K::Radio, "&Max client size", 90, 66, 70, 10},
    {1, K::DefaultButton, "OK", 8, 84, 40, 14},
    {2, K::Button, "Cancel", 58, 84, 40, 14},
    {998, K::Button, "Help", 108, 84, 40, 14},
};

// Here 101 and 102 are the labels of the present size, so the edits start at 103 and the presets
// at 106, unlike the table above.
constexpr ControlRow kResizeRows[] = {
    {0, K::Label, "Present size:", 8, 8, 50, 8},
    {101, K::Label, "", 60, 8, 30, 8},
    {102, K::Label, "", 94, 8, 30, 8},
    {0, K::Label, "&Width:", 8, 24, 30, 8},
    {103, K::Edit, "", 40, 22, 36, 12},
    {0, K::Label, "&Height:", 8, 40, 30, 8},
    {104, K::Edit, "", 40, 38, 36, 12},
    {105, K::Check, "&Preserve aspect ratio", 8, 56, 90, 10},
    {106, K::Radio, "640 x &480", 110, 20, 70, 10},
    {107, K::Radio, "800 x &600", 110, 32, 70, 10},
    {108, K::Radio, "1024 x &768", 110, 44, 70, 10},
    {109, K::Radio, "1280 x &1024", 110, 56, 70, 10},
    {110, K::Radio, "Fit to &desktop", 110, 68, 70, 10},
    {111, K::Radio, "Fit to &max client", 110, 80, 70, 10},
    {1, K::DefaultButton, "OK", 8, 98, 40, 14},
    {2, K::Button, "Cancel", 58, 98, 40, 14},
    {998, K::Button, "Help", 108, 98, 40, 14},
};

// Both buttons go through the virtual done, so OK reaches the check in SideEditsDialog and may
// leave the dialog open.
void connectButtons(QDialog* dialog) {
    QObject::connect(control<QPushButton>(*dialog, 1), &QPushButton::clicked, dialog, [dialog] { dialog->done(QDialog::Accepted); });
    QObject::connect(control<QPushButton>(*dialog, 2), &QPushButton::clicked, dialog, [dialog] { dialog->done(QDialog::Rejected); });
}
}  // namespace

std::array<SizeWH, 6> currentSizePresets(QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    const QRect all = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect usable = screen ? screen->availableGeometry() : all;
    // The largest client area: the usable desktop less the frame, caption and menu of a window.
    const int menu = 20, caption = 24, frame = 4;
    // A usable desktop of 1920 x 1040 gives 1912 x 988 (1040 - 24 - 20 - 8); the fallback without
    // a screen gives 1016 x 716.
    return sizePresets({all.width(), all.height()},
                       {usable.width() - 2 * frame, usable.height() - caption - menu - 2 * frame});
}

// ---- Template 36 ----

SizeDialog::SizeDialog(QWidget* parent, const QString& caption, SizeWH start) : SideEditsDialog(parent) {
    size_ = start;
    buildDialog(*this, {.number = 36, .width = 168, .height = 104, .helpContext = 7, .rows = kSizeRows});
    setWindowTitle(caption);
    presetSizes_ = currentSizePresets(parent);
    for (int i = 0; i < 2; ++i) {
        edits_[i] = control<QLineEdit>(*this, 101 + i);
        edits_[i]->installEventFilter(this);
    }
    for (int i = 0; i < 6; ++i) {
        presets_[i] = control<QRadioButton>(*this, 103 + i);
        connect(presets_[i], &QRadioButton::clicked, this, [this, i] { show(presetSizes_[i]); });
    }
    connectButtons(this);
    show(size_);
}

// Hides QWidget::show() by name and does not open the dialog. setText also clears the modified
// flags, so OK then has nothing left to read.
void SizeDialog::show(SizeWH s) {
    size_ = s;
    edits_[0]->setText(QString::number(s.width));
    edits_[1]->setText(QString::number(s.height));
}

// On refusal size_ keeps its value and the edit stays modified, so OK checks the text again.
bool SideEditsDialog::readEdit(int which) {
    const int value = positiveSide(edits_[which]->text().toStdString());
    if (value <= 0) {
        // The message box can take the focus from the edit; without this flag that FocusOut would
        // read the same text and open a second message.
        inMessage_ = true;
        showWarning("Use a positive number !");
        inMessage_ = false;
        edits_[which]->setFocus();
        return false;
    }
    takeSide(which, value);
    return true;
}

bool SideEditsDialog::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !ending_ && !inMessage_) {
        for (int i = 0; i < 2; ++i)
            if (object == edits_[i] && edits_[i]->isModified()) {
                for (QRadioButton* r : presets_) {
                    // Qt keeps one button of an exclusive group checked, so exclusiveness is
                    // lifted while the mark is removed. setChecked does not emit clicked, so no
                    // preset is applied.
                    r->setAutoExclusive(false);
                    r->setChecked(false);
                    r->setAutoExclusive(true);
                }
                readEdit(i);
            }
    }
    return QDialog::eventFilter(object, event);
}

void SideEditsDialog::done(int result) {
    if (result == Accepted) {
        // A side left earlier was already read by eventFilter, so normally only the edit with the
        // focus is pending. Cancel skips the check.
        if (edits_[0]->isModified() ? !readEdit(0) : edits_[1]->isModified() && !readEdit(1))
            return;
    }
    // Set before closing, because hiding the dialog may send a last FocusOut. It is not reset, so
    // a dialog object serves one opening.
    ending_ = true;
    QDialog::done(result);
}

void SizeDialog::takeSide(int which, int value) {
    (which == 0 ? size_.width : size_.height) = value;
    // The typed text is not rewritten here, so the flags have to be cleared by hand.
    edits_[which]->setModified(false);
    edits_[1 - which]->setModified(false);
}

// ---- Template 33 ----

ResizeDialog::ResizeDialog(QWidget* parent, bool area, SizeWH present)
    : SideEditsDialog(parent), present_(present) {
    size_ = present;
    buildDialog(*this, {.number = 33, .title = area ? "Resize Area" : "Resize Image", .width = 188, .height = 118,
                        .helpContext = 25, .rows = kResizeRows});
    presetSizes_ = currentSizePresets(parent);
    control<QLabel>(*this, 101)->setText(QString::number(present.width));
    control<QLabel>(*this, 102)->setText(QString::number(present.height));
    keepAspect_ = control<QCheckBox>(*this, 105);
    // Nothing here reacts to a toggle; the box is consulted when the next side or preset is taken.
    keepAspect_->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        edits_[i] = control<QLineEdit>(*this, 103 + i);
        edits_[i]->installEventFilter(this);
    }
    for (int i = 0; i < 6; ++i) {
        presets_[i] = control<QRadioButton>(*this, 106 + i);
        connect(presets_[i], &QRadioButton::clicked, this, [this, i] { setSize(presetSizes_[i], Modified::None); });
    }
    connectButtons(this);
    edits_[0]->setText(QString::number(size_.width));
    edits_[1]->setText(QString::number(size_.height));
}

void ResizeDialog::setSize(SizeWH requested, Modified modified) {
    if (setting_)
        return;
    setting_ = true;
    // With 800 x 600 present, typing a width of 400 requests 400 x 600 with Modified::Width. The
    // edits then show whatever size aspectSize returns.
    size_ = aspectSize(present_, requested, keepAspect_->isChecked(), modified);
    edits_[0]->setText(QString::number(size_.width));
    edits_[1]->setText(QString::number(size_.height));
    setting_ = false;
}

void ResizeDialog::takeSide(int which, int value) {
    edits_[1 - which]->setModified(false);
    if (which == 0)
        setSize({value, size_.height}, Modified::Width);
    else
        setSize({size_.width, value}, Modified::Height);
}
