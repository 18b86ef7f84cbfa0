#pragma once
// Dialog 40: the two decompression setups, quality, entropy optimisation, greyscale saving and
// turning by the EXIF orientation.

#include <QDialog>

#include "formats/jpeg_options.h"

class ScrollSlider;

class JpegOptionsDialog : public QDialog {
    Q_OBJECT
public:
    JpegOptionsDialog(QWidget* parent, const JpegOptionsState& state);
    const JpegOptionsState& state() const { return state_; }

private:
    void showSetup();
    void keepSetup();
    void okClicked();

    JpegOptionsState state_;
    ScrollSlider* quality_ = nullptr;
};
