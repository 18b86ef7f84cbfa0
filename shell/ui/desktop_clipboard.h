#pragma once
// The desktop clipboard: the device-independent form is the MIME type image/bmp holding the
// packed bitmap (with a PNG beside it for programs that read no bitmaps), the
// device-dependent form a plain image. Paste prefers image/bmp, else any image offered.

#include <QImage>
#include <QObject>

#include "services/settings.h"
#include "shell/edit_commands.h"

class DesktopClipboard : public QObject, public ClipboardPort {
    Q_OBJECT
public:
    // Pasted pictures with transparency are laid on the background colour of the settings.
    explicit DesktopClipboard(const Settings* settings = nullptr);
    bool put(const DIBImage& image, int format) override;
    bool take(DIBImage& into) override;
    // Kept up to date from the clipboard's change signal, so asking costs nothing.
    bool hasImage() const { return hasImage_; }
    // Asks the clipboard again (the change signal can come before the new owner answers).
    void refresh();

private:
    const Settings* settings_;
    bool hasImage_ = false;
};

// The image's pixels as a QImage (a copy), and back as 24 bits per pixel, transparent pixels
// laid on the background colour (0x00RRGGBB) as the readers of files lay them.
QImage toQImage(const DIBImage& image);
bool fromQImage(const QImage& picture, DIBImage& into, std::uint32_t background = 0x00FFFFFF);
