#pragma once
// Select 24-bit Color (dialog 51): three sliders and a swatch of the colour they make. The
// commands that run it pass Small to open it at the remembered dialog position; other callers
// pass NotPlaced.

#include <QDialog>
#include <cstdint>
#include <functional>

#include "shell/dialog_frame.h"

class ScrollSlider;
class Settings;

struct PickerPlace {
    DialogPlacement kind;
    QWidget* mainWindow;
    Settings& settings;
};

// A colour in blue, green, red, 0 order; true on OK with the choice in color.
bool PickColor24(QWidget* parent, const PickerPlace& place, std::uint32_t& bgr0);
// The same for a colour with red in the low byte, as the text records keep them.
bool PickColor24Rgb(QWidget* parent, const PickerPlace& place, std::uint32_t& rgb);

class Color24Dialog : public QDialog {
    Q_OBJECT
public:
    Color24Dialog(QWidget* parent, std::uint32_t bgr0);
    std::uint32_t color() const { return color_; }
    // Called after every change of the working colour.
    std::function<void(std::uint32_t)> onChange;

private:
    void paintSwatch();
    std::uint32_t color_;
    ScrollSlider* sliders_[3] = {};
};

// Runs a picker dialog where the place says.
int runPicker(QDialog& dialog, const PickerPlace& place);
