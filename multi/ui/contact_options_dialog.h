#pragma once
// Dialog 57 "Contact Sheet Options": sheet size, sheet background, and the look of the
// labels (the "Contact" text record).

#include <QDialog>
#include <cstdint>

class Settings;
class TextRasterizer;

class ContactOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ContactOptionsDialog(QWidget* owner, Settings& settings, const TextRasterizer* fonts);
private:
    void paintSwatches();
    void pick(int index);
    void finish();

    Settings& settings_;
    std::uint32_t colors_[3] = {};  // sheet background, label foreground, label background (red low)
};
