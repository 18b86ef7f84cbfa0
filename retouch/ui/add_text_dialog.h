#pragma once
// Dialog 54, Add Text: the "Normal" text record edited and previewed in the floating area.

#include <QDialog>
#include <functional>

#include "retouch/add_text.h"
#include "retouch/ui/color_pickers.h"

class ScrollSlider;
class Settings;

struct AddTextContext {
    const DIBImage& image;          // the main image: its size and colours
    TextArea& area;                 // the floating area the text is drawn into
    const TextRasterizer* fonts;
    Settings& settings;
    PickerPlace pickers;            // the colour pickers open unplaced
    std::function<void()> repaint;  // the area shown again at its place
    std::function<void(const Rect&)> moveFrame;
};

class AddTextDialog : public QDialog {
    Q_OBJECT
public:
    AddTextDialog(QWidget* parent, AddTextContext context, const Rect& rect);
    const Rect& rect() const { return rect_; }
    void done(int result) override;

private:
    void readRecord();
    void previewText();
    void pickColor(bool foreground);
    void paintSwatches();
    void sliderReleased();
    void narrowRanges();

    AddTextContext c_;
    TextAttributes record_;
    Rect rect_;
    ScrollSlider* sliders_[4] = {};
};
