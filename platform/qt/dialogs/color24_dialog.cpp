/*
 * Lets the user mix a colour with three sliders, and runs that dialog for callers that keep
 * colours in either byte order. The working colour is one number with red in bits 16 to 23, green
 * in 8 to 15 and blue in 0 to 7. A slider's move replaces its own byte, repaints the swatch and
 * then calls onChange if it is set. The caller's variable is written after OK alone, so Cancel
 * leaves it as it was.
 */
#include "platform/qt/dialogs/color24_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "platform/qt/dialogs/scroll_slider.h"

namespace {
using K = ControlKind;

// The constructor's loop relies on these numbers: slider 101 + i has its value label at 104 + i,
// in the order red, green, blue.
constexpr ControlRow kRows[] = {
    {0, K::Label, "Red", 6, 9, 24, 8},   {101, K::Slider, "", 32, 8, 110, 10}, {104, K::Label, "", 146, 9, 20, 8},
    {0, K::Label, "Green", 6, 25, 24, 8}, {102, K::Slider, "", 32, 24, 110, 10}, {105, K::Label, "", 146, 25, 20, 8},
    {0, K::Label, "Blue", 6, 41, 24, 8},  {103, K::Slider, "", 32, 40, 110, 10}, {106, K::Label, "", 146, 41, 20, 8},
    {120, K::Swatch, "", 170, 8, 40, 42},
    {1, K::DefaultButton, "OK", 6, 58, 40, 14}, {2, K::Button, "Cancel", 50, 58, 40, 14},
    {998, K::Button, "Help", 94, 58, 40, 14},
};

QColor colorOf(std::uint32_t bgr0) { return QColor(int((bgr0 >> 16) & 0xFF), int((bgr0 >> 8) & 0xFF), int(bgr0 & 0xFF)); }
}  // namespace

Color24Dialog::Color24Dialog(QWidget* parent, std::uint32_t bgr0) : QDialog(parent), color_(bgr0 & 0xFFFFFF) {
    buildDialog(*this, {.number = 51, .title = "Select 24-bit Color", .width = 216, .height = 78, .helpContext = 40, .rows = kRows});
    const int shifts[3] = {16, 8, 0};  // red, green, blue
    for (int i = 0; i < 3; ++i) {
        sliders_[i] = new ScrollSlider(control<SliderBar>(*this, 101 + i), control<QLabel>(*this, 104 + i));
        sliders_[i]->SliderInit(0, 255, int((color_ >> shifts[i]) & 0xFF), 8);
        // The shifts are captured by copy, since the array is gone once the constructor returns.
        connect(sliders_[i], &ScrollSlider::moved, this, [this, i, shifts] {
            // Clears the slider's byte and puts the position there: green moved to 0x80 turns
            // 0x112233 into 0x118033. A position above 255 would spill into the next byte, hence
            // the slider's range.
            color_ = (color_ & ~(0xFFu << shifts[i])) | (std::uint32_t(sliders_[i]->position()) << shifts[i]);
            paintSwatch();
            if (onChange)
                onChange(color_);
        });
    }
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    paintSwatch();
}

void Color24Dialog::paintSwatch() {
    QLabel* swatch = control<QLabel>(*this, 120);
    QPalette pal = swatch->palette();
    // The builder lets swatches fill their background, and the Window colour is what they fill it
    // with.
    pal.setColor(QPalette::Window, colorOf(color_));
    swatch->setPalette(pal);
}

int runPicker(QDialog& dialog, const PickerPlace& place) {
    return runDialog(dialog, place.kind, place.mainWindow, place.settings);
}

bool PickColor24(QWidget* parent, const PickerPlace& place, std::uint32_t& bgr0) {
    Color24Dialog dialog(parent, bgr0);
    if (runPicker(dialog, place) != QDialog::Accepted)
        return false;
    bgr0 = dialog.color();
    return true;
}

bool PickColor24Rgb(QWidget* parent, const PickerPlace& place, std::uint32_t& rgb) {
    // Exchanges the outer two colour bytes and keeps green: 0x0000FF becomes 0xFF0000. Applied
    // twice it gives the same colour again, so it serves both ways; the top byte comes out as 0.
    const auto swap = [](std::uint32_t c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); };
    std::uint32_t bgr0 = swap(rgb);
    if (!PickColor24(parent, place, bgr0))
        return false;
    rgb = swap(bgr0);
    return true;
}
