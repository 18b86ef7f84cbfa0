#pragma once
// The pickers of the image's colours: Select Color Palette Entry (a grid of the image's
// colours, dialog 50), and one entry of the colour table edited with Select 24-bit Color.

#include <QDialog>
#include <functional>

#include "core/dibimage.h"
#include "platform/qt/dialogs/color24_dialog.h"

// Edits entry k of the image's colour table, showing each change through repaint; true on OK.
// Cancel puts the entry back.
bool PickColor24Entry(QWidget* parent, const PickerPlace& place, DIBImage& image, int k, std::function<void()> repaint);
// Chooses an entry of the image's colour table; true on OK with the choice in index.
bool PickPaletteEntry(QWidget* parent, const PickerPlace& place, const DIBImage& image, int& index);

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
