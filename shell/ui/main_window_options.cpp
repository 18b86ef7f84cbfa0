// The Options menu of the main window: the full-screen view, zoom and fit, the option dialogs
// and the settings file commands. The slideshow, printer and contact-sheet options are the
// runs' (main_window_runs.cpp).
#include "shell/ui/main_window_options.h"

#include "formats/ui/jpeg_options_dialog.h"
#include "core/ui/color_depth_dialog.h"
#include "retouch/color_pickers.h"
#include "retouch/ui/color_pickers.h"
#include "services/progress.h"
#include "services/settings_file.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/option_dialogs.h"
#include "shell/zoom.h"

OptionsMenu::OptionsMenu(MainWindow& window) : window_(window), program_(window.program()) {}

void OptionsMenu::fullScreen() {
    if (isIdle() && !program_.mainImage.IsEmpty())
        window_.showFullScreenView(false);
}

void OptionsMenu::zoom(int command) {
    if (program_.mainImage.IsEmpty())
        return;
    ImageView& view = *window_.view();
    switch (command) {
    case kCmdFitToWindow: view.fitToWindow(); break;
    case kCmdActualSize: view.setZoom(1); break;
    case kCmdZoomIn: view.setZoom(zoomStepIn(view.zoom())); break;
    case kCmdZoomOut: view.setZoom(zoomStepOut(view.zoom())); break;
    default: break;
    }
}

void OptionsMenu::interfaceOptions() {
    InterfaceOptionsDialog dialog(&window_, program_.settings, [this] { window_.placeWindow(); });
    runDialog(dialog, DialogPlacement::Big, &window_, program_.settings);
    window_.applyKeySet();
}

void OptionsMenu::quantizing() {
    ColorDepthDialog dialog(&window_, "Quantizing Options", quantizingPreset(program_.settings));
    if (runDialog(dialog, DialogPlacement::Big, &window_, program_.settings) == QDialog::Accepted)
        storeQuantizing(program_.settings, dialog.choice());
}

void OptionsMenu::jpegIo() {
    JpegOptionsDialog dialog(&window_, jpegOptionsFrom(program_.settings));
    if (runDialog(dialog, DialogPlacement::Big, &window_, program_.settings) == QDialog::Accepted)
        storeJpegOptions(program_.settings, dialog.state());
}

void OptionsMenu::backgroundColor() {
    DIBImage& image = program_.mainImage;
    if (image.IsEmpty())
        return;
    const PickerPlace place{DialogPlacement::Small, &window_, program_.settings};
    if (image.IsTrueColor()) {
        std::uint32_t color = image.FillColor();
        if (PickColor24(&window_, place, color)) {
            image.SetFillColor(color);
            program_.settings.setBackgroundColor(color);
        }
        return;
    }
    int index = startingEntry(image.FillIndex(), image.NumColors());
    if (PickPaletteEntry(&window_, place, image, index))
        image.SetFillIndex(index);
}

void OptionsMenu::memoryOptions() {
    MemoryOptionsDialog dialog(&window_, program_.settings);
    runDialog(dialog, DialogPlacement::Small, &window_, program_.settings);
}

// Load all! and Default! change only the record: scroll bars, undo keeping, the background
// colour and the window take the options read at start-up, or when their own command sets them;
// the keys follow at once, so the menus never show keys that are not in force.
void OptionsMenu::loadAllSettings() {
    loadSettings(program_.settings);
    window_.applyKeySet();
}

void OptionsMenu::saveAllSettings() { saveSettings(program_.settings); }

void OptionsMenu::defaultSettings() {
    resetSettings(program_.settings, false);
    window_.applyKeySet();
}

void OptionsMenu::pauseAnimation() { window_.pauseAnimation(); }
void OptionsMenu::nextFrame() { window_.nextFrame(); }
