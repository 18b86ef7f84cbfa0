/*
 * Runs the slider dialogs of the colour adjustments. The constructor picks a control table by the
 * slider count and ties each slider to moved and released; a release or the Exec button leads to
 * preview. There the slider positions go to the adjustment's own function, and the image is then
 * shown again. Two flags stop re-entry: following_ while locked sliders copy each other,
 * previewing_ while a preview runs.
 */
#include "retouch/ui/adjust_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/qt/dialogs/scroll_slider.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {
using K = ControlKind;

// Slider i takes its label from 108 + i, its bar from 101 + i and its readout from 104 + i, so
// each of these runs must stay consecutive.
constexpr ControlRow kThreeSliders[] = {
    {108, K::Label, "", 6, 9, 14, 8},       {101, K::Slider, "", 22, 8, 130, 10},  {104, K::Label, "", 156, 9, 24, 8},
    {109, K::Label, "", 6, 25, 14, 8},      {102, K::Slider, "", 22, 24, 130, 10}, {105, K::Label, "", 156, 25, 24, 8},
    {110, K::Label, "", 6, 41, 14, 8},      {103, K::Slider, "", 22, 40, 130, 10}, {106, K::Label, "", 156, 41, 24, 8},
    {1, K::DefaultButton, "OK", 6, 76, 40, 14}, {2, K::Button, "Cancel", 50, 76, 40, 14},
    {24, K::Button, "Exec", 94, 76, 40, 14},    {998, K::Button, "Help", 138, 76, 40, 14},
};
constexpr ControlRow kGammaLock = {111, K::Check, "&Lock RGB Scrollbars", 22, 58, 120, 10};
constexpr ControlRow kOneSlider[] = {
    {108, K::Label, "", 6, 9, 14, 8}, {101, K::Slider, "", 22, 8, 130, 10}, {104, K::Label, "", 156, 9, 24, 8},
    {1, K::DefaultButton, "OK", 6, 28, 40, 14}, {2, K::Button, "Cancel", 50, 28, 40, 14},
    {998, K::Button, "Help", 138, 28, 40, 14},
};
}  // namespace

AdjustDialog::AdjustDialog(QWidget* parent, const Adjustment& adjustment, AdjustSession& session,
                           ChannelTables& tables, const YCbCrTables& ycbcr, Settings& settings,
                           std::function<void()> repaint)
    : QDialog(parent), info_(adjustment), session_(session), tables_(tables), ycbcr_(ycbcr),
      settings_(settings), repaint_(std::move(repaint)) {
    std::vector<ControlRow> rows;
    if (info_.sliders() == 3)
        rows.assign(std::begin(kThreeSliders), std::end(kThreeSliders));
    else
        rows.assign(std::begin(kOneSlider), std::end(kOneSlider));
    // The lock came after the buttons, so it is last in the tab order.
    if (info_.dialog == AdjustDialogKind::ThreeSlidersWithLock)
        rows.push_back(kGammaLock);
    buildDialog(*this, {.number = info_.dialogTemplate(), .title = info_.caption, .width = 186,
                        .height = info_.sliders() == 3 ? 96 : 48, .helpContext = info_.helpTopic, .rows = rows});
    for (int i = 0; i < info_.sliders(); ++i) {
        control<QLabel>(*this, 108 + i)->setText(info_.labels[i]);
        sliders_[i] = new ScrollSlider(control<SliderBar>(*this, 101 + i), control<QLabel>(*this, 104 + i));
        sliders_[i]->SliderInit(info_.ranges[i].minimum, info_.ranges[i].maximum, 0, info_.pageStep);
        connect(sliders_[i], &ScrollSlider::moved, this, [this, i] { moved(i); });
        connect(sliders_[i], &ScrollSlider::released, this, &AdjustDialog::released);
    }
    // The lock and the Exec button are not in every table; the lookup gives null for a missing
    // one.
    if (auto* lock = control<QCheckBox>(*this, 111)) {
        lock->setChecked(settings_.LockRGBGamma() != 0);
        connect(lock, &QCheckBox::clicked, this, &AdjustDialog::lockClicked);
    }
    if (auto* exec = control<QPushButton>(*this, 24)) {
        exec->setEnabled(session_.trueColor());
        connect(exec, &QPushButton::clicked, this, &AdjustDialog::preview);
    }
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
}

// preview passes three values whatever the slider count, so the one-slider dialog hands over {v,
// 0, 0}.
int AdjustDialog::value(int slider) const { return sliders_[slider] ? sliders_[slider]->position() : 0; }

bool AdjustDialog::locked() const {
    const auto* lock = control<QCheckBox>(*this, 111);
    return lock && lock->isChecked();
}

// With the lock on, slider 1 at 30 puts sliders 0 and 2 at 30 too. following_ keeps those moves
// from starting another round. The loop needs all three sliders, so the lock may only go with the
// three-slider table.
void AdjustDialog::moved(int slider) {
    if (following_ || !locked())
        return;
    following_ = true;
    for (int i = 0; i < 3; ++i)
        if (i != slider)
            sliders_[i]->SliderSetPos(sliders_[slider]->position());
    following_ = false;
}

// Three unlocked sliders on a true-colour image wait for Exec; other releases preview at once.
void AdjustDialog::released() {
    // Locked sliders move together, so the release previews at once.
    if (info_.sliders() == 1 || !session_.trueColor() || locked())
        preview();
}

// The box already has its new state when clicked arrives, so moved(0) sees the lock on and copies
// slider 0 to the others.
void AdjustDialog::lockClicked(bool on) {
    settings_.setLockRGBGamma(on ? 1 : 0);
    if (on)
        moved(0);
}

bool AdjustDialog::preview() {
    // A long preview lets events through; a second one waits for it to end.
    if (previewing_)
        return false;
    previewing_ = true;
    const bool done = info_.apply({session_, tables_, ycbcr_}, {value(0), value(1), value(2)});
    previewing_ = false;
    // Stopped previews count too, and the image is shown again after them as well.
    ++previews_;
    if (repaint_)
        repaint_();
    return done;
}

// During a preview this runs from inside apply, so the dialog object must live until preview has
// returned.
void AdjustDialog::reject() {
    if (previewing_)
        requestCancel();
    QDialog::reject();
}
