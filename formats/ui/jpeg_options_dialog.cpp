/*
 * Shows the JPEG options and edits them in the dialog's own copy, state_, so Cancel leaves the
 * caller's values alone. Two decompression setups share one set of controls: showSetup loads the
 * setup that state_.shown selects, and keepSetup stores the controls back into it. The switch
 * button stores, flips and loads in that order. The quality, grey saving, EXIF and metadata
 * settings exist once, so the constructor fills their controls and okClicked reads them back.
 */
#include "formats/ui/jpeg_options_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/qt/dialogs/scroll_slider.h"

namespace {
using K = ControlKind;
constexpr ControlRow kRows[] = {
    {0, K::Group, "Decompression", 6, 4, 208, 92},
    {101, K::Check, "&Load grayscale", 12, 16, 90, 10},
    {107, K::Check, "&Fast upsampling", 12, 28, 90, 10},
    {108, K::Radio, "Integer &accurate", 110, 16, 96, 10, 1},
    {109, K::Radio, "&Integer fast", 110, 28, 96, 10, 1},
    {110, K::Radio, "Floating &point", 110, 40, 96, 10, 1},
    {130, K::Radio, "1:&1", 12, 52, 30, 10, 2},
    {131, K::Radio, "1:&2", 46, 52, 30, 10, 2},
    {133, K::Radio, "1:&4", 80, 52, 30, 10, 2},
    {137, K::Radio, "1:&8", 114, 52, 30, 10, 2},
    {106, K::Button, "", 12, 66, 120, 14},
    {111, K::Check, "&Turn by EXIF orientation", 12, 82, 150, 10},
    {0, K::Group, "Compression", 6, 100, 208, 88},
    {0, K::Label, "Quality:", 12, 113, 36, 8},
    {104, K::Slider, "", 50, 112, 120, 10},
    {103, K::Label, "", 176, 113, 24, 8},
    {102, K::Check, "&Entropy optimization.", 12, 126, 190, 10},
    {105, K::Check, "&Save grayscale", 12, 138, 190, 10},
    {121, K::Check, "&Confirm before saving in grayscale format", 12, 150, 196, 10},
    {0, K::Label, "Camera data (EXIF, XMP, IPTC) in saved files:", 12, 163, 196, 8},
    {112, K::Radio, "Keep &metadata", 12, 174, 70, 10, 3},
    {114, K::Radio, "All but l&ocation", 84, 174, 80, 10, 3},
    {113, K::Radio, "&None", 166, 174, 44, 10, 3},
    {1, K::DefaultButton, "OK", 6, 194, 40, 14},
    {2, K::Button, "Cancel", 52, 194, 40, 14},
    {998, K::Button, "Help", 98, 194, 40, 14},
};
// The KeepMetadata values in the order of the radio buttons 112, 113 and 114.
constexpr int kKeepControls[3] = {113, 112, 114};
// The position in this table is the dctMethod value: 0 is button 108, 1 is 109 and 2 is 110.
constexpr int kDctControls[3] = {108, 109, 110};
// The button for a denominator has the id 129 + denominator, so 1, 2, 4 and 8 give 130, 131, 133
// and 137. A new scale needs its row under the matching id.
constexpr int kDenominators[4] = {1, 2, 4, 8};
}  // namespace

JpegOptionsDialog::JpegOptionsDialog(QWidget* parent, const JpegOptionsState& state) : QDialog(parent), state_(state) {
    buildDialog(*this, {.number = 40, .width = 220, .height = 214, .helpContext = 65, .rows = kRows});
    quality_ = new ScrollSlider(control<SliderBar>(*this, 104), control<QLabel>(*this, 103));
    quality_->SliderInit(20, 95, state_.quality, 5);
    control<QCheckBox>(*this, 102)->setChecked(state_.entropyOptimization != 0);
    control<QCheckBox>(*this, 105)->setChecked(state_.saveGrey != 0);
    control<QCheckBox>(*this, 121)->setChecked(state_.confirmGrey != 0);
    control<QCheckBox>(*this, 111)->setChecked(state_.exifRotate != 0);
    // The stored value is the table index: 0 selects 113 (None), 1 selects 112 (Keep metadata) and
    // 2 selects 114 (All but location). A value outside 0 to 2 falls back to 1.
    control<QRadioButton>(*this, kKeepControls[state_.keepMetadata >= 0 && state_.keepMetadata <= 2 ? state_.keepMetadata : 1])
        ->setChecked(true);
    connect(control<QPushButton>(*this, 106), &QPushButton::clicked, this, [this] {
        // Must run before the flip; afterwards the edits would land in the other setup.
        keepSetup();
        state_.shown = 1 - state_.shown;
        showSetup();
    });
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &JpegOptionsDialog::okClicked);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    showSetup();
}

void JpegOptionsDialog::showSetup() {
    const JpegDecompressionOptions& o = state_.setups[state_.shown];
    setWindowTitle(QString::fromStdString(state_.title()));
    control<QPushButton>(*this, 106)->setText(state_.switchText());
    control<QCheckBox>(*this, 101)->setChecked(o.loadGrey != 0);
    control<QCheckBox>(*this, 107)->setChecked(o.fastUpsampling != 0);
    control<QRadioButton>(*this, kDctControls[o.dctMethod >= 0 && o.dctMethod <= 2 ? o.dctMethod : 0])->setChecked(true);
    // A denominator of 3 would ask for control 132, which has no row, so unknown values show as
    // 1:1. The next keepSetup then stores that 1 in place of the old value.
    const bool known = o.denominator == 1 || o.denominator == 2 || o.denominator == 4 || o.denominator == 8;
    control<QRadioButton>(*this, 129 + (known ? o.denominator : 1))->setChecked(true);
}

// If no button of a radio group is checked, its loop assigns nothing and the earlier value stays.
void JpegOptionsDialog::keepSetup() {
    JpegDecompressionOptions& o = state_.setups[state_.shown];
    o.loadGrey = control<QCheckBox>(*this, 101)->isChecked();
    o.fastUpsampling = control<QCheckBox>(*this, 107)->isChecked();
    for (int i = 0; i < 3; ++i)
        if (control<QRadioButton>(*this, kDctControls[i])->isChecked())
            o.dctMethod = i;
    for (int d : kDenominators)
        if (control<QRadioButton>(*this, 129 + d)->isChecked())
            o.denominator = d;
}

void JpegOptionsDialog::okClicked() {
    // Only the setup on screen can hold unsaved edits; the other one was stored when the user
    // switched away from it.
    keepSetup();
    state_.quality = quality_->position();
    state_.entropyOptimization = control<QCheckBox>(*this, 102)->isChecked();
    state_.saveGrey = control<QCheckBox>(*this, 105)->isChecked();
    state_.confirmGrey = control<QCheckBox>(*this, 121)->isChecked();
    state_.exifRotate = control<QCheckBox>(*this, 111)->isChecked();
    // Reverses the constructor's lookup: a checked 113 stores 0, 112 stores 1 and 114 stores 2.
    for (int keep = 0; keep < 3; ++keep)
        if (control<QRadioButton>(*this, kKeepControls[keep])->isChecked())
            state_.keepMetadata = keep;
    accept();
}
