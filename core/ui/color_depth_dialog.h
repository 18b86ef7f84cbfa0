#pragma once
// Dialog 38: Color Depth (what the image becomes) and Quantizing Options (what reading makes).

#include <QDialog>

#include "core/color_depth_options.h"

class ColorDepthDialog : public QDialog {
    Q_OBJECT
public:
    ColorDepthDialog(QWidget* parent, const char* caption, const ColorDepthChoice& preset);
    // What OK accepted.
    const ColorDepthChoice& choice() const { return choice_; }

private:
    void enableControls();
    void okClicked();

    ColorDepthChoice choice_;
};
