#pragma once
// The desktop clipboard: the device-independent form is the MIME type image/bmp holding the
// packed bitmap (with a PNG beside it for programs that read no bitmaps), the
// device-dependent form a plain image. Paste prefers image/bmp, else any image offered.

#include <QImage>
#include <QObject>

#include "shell/edit_commands.h"

class DesktopClipboard : public QObject, public ClipboardPort {
    Q_OBJECT
public:
    DesktopClipboard();
    bool put(const DIBImage& image, int format) override;
    bool take(DIBImage& into) override;
    // Kept up to date from the clipboard's change signal, so asking costs nothing.
    bool hasImage() const { return hasImage_; }
    // Asks the clipboard again (the change signal can come before the new owner answers).
    void refresh();

private:
    bool hasImage_ = false;
};

// The image's pixels as a QImage (a copy), and back as 24 or 8 bits per pixel.
QImage toQImage(const DIBImage& image);
bool fromQImage(const QImage& picture, DIBImage& into);
