/*
 * Moves pictures between DIBImage and the system clipboard, going through QImage where a Qt format
 * is needed. Copying out offers a DIB block with a PNG beside it, or a plain Qt image for one
 * format value. Pasting tries the DIB first and falls back to the image Qt can supply. The cached
 * hasImage_ flag follows the clipboard's change signal and is also refreshed after each successful
 * copy.
 */
#include "shell/ui/desktop_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/clipboard_dib.h"
#include "core/image_lock.h"
#include "formats/decoded_pixels.h"
#include "services/messages.h"

namespace {
const QString kDibType = QStringLiteral("image/bmp");
constexpr int kDeviceDependent = 139;
}  // namespace

// Gives a null QImage when the lock or the allocation fails, which put tests for in its
// device-dependent branch.
QImage toQImage(const DIBImage& image) {
    ImageLock lock(image);
    if (!lock)
        return {};
    const int w = image.Width(), h = image.Height();
    QImage out(w, h, QImage::Format_RGB888);
    if (out.isNull())
        return {};
    const RGBQuad* colors = image.ColorsPtr();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = image.RowPtr(y);
        // The start of each row is asked for because QImage pads rows to four bytes: 5 pixels fill
        // 15 bytes, but the next row begins at 16.
        std::uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (image.IsTrueColor()) {
                // DIB pixels are stored blue first, so the bytes 10, 20, 30 become 30, 20, 10.
                dst[3 * x] = src[3 * x + 2], dst[3 * x + 1] = src[3 * x + 1], dst[3 * x + 2] = src[3 * x];
            } else {
                const RGBQuad& c = colors[src[x]];
                dst[3 * x] = c.red, dst[3 * x + 1] = c.green, dst[3 * x + 2] = c.blue;
            }
        }
    }
    return out;
}

bool fromQImage(const QImage& picture, DIBImage& into, std::uint32_t background) {
    if (picture.isNull() || picture.width() > kMaxSide || picture.height() > kMaxSide)
        return false;
    if (picture.hasAlphaChannel()) {
        // Straight (not premultiplied) alpha, so each pixel is blended once, with the rounding of files.
        const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull() || !into.Create(rgba.width(), rgba.height(), true, nullptr, 0, 0))
            return false;
        // The lock comes after Create, because the rows written below are those of the newly made
        // picture.
        ImageLock lock(into);
        if (!lock)
            return false;
        for (int y = 0; y < rgba.height(); ++y)
            blendRowRgba8(rgba.constScanLine(y), into.RowPtr(y), rgba.width(), background);
        return true;
    }
    // With no alpha channel the background plays no part, and the bytes only change order.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull() || !into.Create(rgb.width(), rgb.height(), true, nullptr, 0, 0))
        return false;
    ImageLock lock(into);
    if (!lock)
        return false;
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* src = rgb.constScanLine(y);
        std::uint8_t* dst = into.RowPtr(y);
        for (int x = 0; x < rgb.width(); ++x)
            dst[3 * x] = src[3 * x + 2], dst[3 * x + 1] = src[3 * x + 1], dst[3 * x + 2] = src[3 * x];
    }
    return true;
}

DesktopClipboard::DesktopClipboard(const Settings* settings) : settings_(settings) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, [this] { refresh(); });
    // The signal tells only of later changes, so what is already on the clipboard is looked at
    // now.
    refresh();
}

void DesktopClipboard::refresh() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    hasImage_ = data && (data->hasFormat(kDibType) || data->hasImage());
}

bool DesktopClipboard::put(const DIBImage& image, int format) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (format == kDeviceDependent) {
        const QImage picture = toQImage(image);
        if (picture.isNull())
            return false;
        clipboard->setImage(picture);
        refresh();
        return true;
    }
    const std::vector<std::uint8_t> dib = MakeClipboardDib(image);
    if (dib.empty())
        return false;
    auto* data = new QMimeData;
    data->setData(kDibType, QByteArray(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size())));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is an extra: if encoding fails, the DIB still goes out alone.
    if (toQImage(image).save(&buffer, "PNG"))
        data->setData(QStringLiteral("image/png"), png);
    // The clipboard takes ownership of data, so it must not be deleted here.
    clipboard->setMimeData(data);
    refresh();
    return true;
}

bool DesktopClipboard::take(DIBImage& into) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    if (data->hasFormat(kDibType)) {
        const QByteArray block = data->data(kDibType);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.constData());
        // Only NotAnImage goes on to the Qt image below; running out of memory is reported at once
        // and ends the paste.
        switch (ReadClipboardDib(bytes, std::size_t(block.size()), into)) {
        case DibReadResult::Ok: return true;
        case DibReadResult::NoMemory: reportNoMemory(); return false;
        case DibReadResult::NotAnImage: break;  // perhaps another form of the same picture
        }
    }
    if (!data->hasImage())
        return false;
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    if (picture.isNull())
        return false;
    // Without settings, transparent parts are blended over white.
    if (!fromQImage(picture, into, settings_ ? settings_->backgroundColor() : 0x00FFFFFF)) {
        reportNoMemory();
        return false;
    }
    return true;
}
