#pragma once
// Dialog 37 "Slideshow Options": cycling, full screen, automatic or interactive advance.

#include <QDialog>

class Settings;

class SlideshowOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SlideshowOptionsDialog(QWidget* owner, Settings& settings);

private:
    void finish();
    Settings& settings_;
};
