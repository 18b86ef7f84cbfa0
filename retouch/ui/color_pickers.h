#pragma once
// The two colour pickers: Select 24-bit Color (three sliders, dialog 51) and Select Color
// Palette Entry (a grid of the image's colours, dialog 50). The commands that run them pass
// Small to open them at the remembered dialog position; other callers pass NotPlaced.

#include <QDialog>
#include <functional>

#include "core/dibimage.h"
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
// Edits entry k of the image's colour table, showing each change through repaint; true on OK.
// Cancel puts the entry back.
bool PickColor24Entry(QWidget* parent, const PickerPlace& place, DIBImage& image, int k, std::function<void()> repaint);
// Chooses an entry of the image's colour table; true on OK with the choice in index.
bool PickPaletteEntry(QWidget* parent, const PickerPlace& place, const DIBImage& image, int& index);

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

class PaletteGrid;

class PaletteEntryDialog : public QDialog {
    Q_OBJECT
public:
    PaletteEntryDialog(QWidget* parent, const DIBImage& image, int index);
    int index() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    PaletteGrid* grid_ = nullptr;
};
