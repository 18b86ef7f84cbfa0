#pragma once
// The Image information box: what the picture and its file hold, the summary above and every
// tag below, in lists whose lines can be selected and copied.

#include <QDialog>

#include "formats/metadata/picture_info.h"

class PictureInfoDialog : public QDialog {
    Q_OBJECT
public:
    PictureInfoDialog(QWidget* parent, const PictureInfo& info);

private:
    // The selected lines of both lists, or all of them when none is selected.
    void copyLines();
};
