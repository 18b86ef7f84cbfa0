#include "platform/qt/image_paint.h"

#include <QPainter>
#include <algorithm>

#include "core/dibimage.h"
#include "platform/qt/display_profile.h"

QImage blockPicture(const DIBImage& image) {
    const std::uint8_t* block = image.Handle().data();
    const auto* header = reinterpret_cast<const BitmapInfoHeader*>(block);
    const std::uint8_t* bits = block + header->biSize + kColorAreaBytes;
    const bool trueColor = image.IsTrueColor();
    // Wrapped as writable so that setting the colours does not copy it; nothing draws into it.
    QImage picture(const_cast<std::uint8_t*>(bits), image.Width(), image.Height(), qsizetype(image.RowBytes()),
                   trueColor ? QImage::Format_BGR888 : QImage::Format_Indexed8);
    if (!trueColor) {
        const auto* table = reinterpret_cast<const RGBQuad*>(block + header->biSize);
        QList<QRgb> colors(256);
        for (int i = 0; i < 256; ++i)
            colors[i] = qRgb(table[i].red, table[i].green, table[i].blue);
        picture.setColorTable(colors);
    }
    return picture;
}

namespace {
// Rows turned and converted at a time: a band stays in the cache from its conversion to its draw.
constexpr int kBandRows = 64;

void trueColorRow(const std::uint8_t* from, QRgb* to, int count, const QRgb*) {
    for (int i = 0; i < count; ++i, from += 3)
        to[i] = 0xFF000000u | QRgb(from[2]) << 16 | QRgb(from[1]) << 8 | from[0];
}

void paletteRow(const std::uint8_t* from, QRgb* to, int count, const QRgb* colors) {
    for (int i = 0; i < count; ++i)
        to[i] = colors[from[i]];
}
}  // namespace

// Qt draws the bottom-up block through a flip by its general transformed path, about three
// times slower than this: the rows are put top-down into Qt's own 32-bit RGB in small bands,
// which Qt then copies as they are. The pixels drawn are the same.
void drawBlockRows(QPainter& painter, const DIBImage& image, const QRect& part, QPoint at) {
    const QRect inside = part & QRect(0, 0, image.Width(), image.Height());
    if (inside.isEmpty())
        return;
    at += inside.topLeft() - part.topLeft();
    const std::uint8_t* block = image.Handle().data();
    const auto* header = reinterpret_cast<const BitmapInfoHeader*>(block);
    const std::uint8_t* bits = block + header->biSize + kColorAreaBytes;
    const std::uint64_t rowBytes = image.RowBytes();
    const bool trueColor = image.IsTrueColor();
    QRgb colors[256];
    if (!trueColor) {
        const auto* table = reinterpret_cast<const RGBQuad*>(block + header->biSize);
        for (int i = 0; i < 256; ++i)
            colors[i] = qRgb(table[i].red, table[i].green, table[i].blue);
    }
    const auto convert = trueColor ? trueColorRow : paletteRow;
    const int pixelBytes = trueColor ? 3 : 1;
    QImage band(inside.width(), std::min(kBandRows, inside.height()), QImage::Format_RGB32);
    if (band.isNull())
        return;
    for (int top = 0; top < inside.height(); top += band.height()) {
        const int rows = std::min(band.height(), inside.height() - top);
        for (int r = 0; r < rows; ++r) {
            const int y = inside.top() + top + r;
            const std::uint8_t* row = bits + std::uint64_t(image.Height() - 1 - y) * rowBytes;
            convert(row + std::size_t(inside.left()) * pixelBytes, reinterpret_cast<QRgb*>(band.scanLine(r)),
                    inside.width(), colors);
        }
        painter.drawImage(at + QPoint(0, top), band, QRect(0, 0, inside.width(), rows));
    }
}

QImage scaledPicture(const ViewScaler& scaler) {
    // The scaler's pixels are 0xffRRGGBB words of the machine's order: Qt's 32-bit RGB.
    const DeviceRect& at = scaler.placed();
    return QImage(reinterpret_cast<const uchar*>(scaler.pixels()), at.width, at.height, qsizetype(scaler.rowBytes()),
                  QImage::Format_RGB32);
}

bool paintScaled(QPainter& painter, const DIBImage& image, const ScaleAxis& x, const ScaleAxis& y,
                 const QRect& paintRect, ViewScaler& scaler, bool throughDisplay) {
    const DeviceRect paint{paintRect.left(), paintRect.top(), paintRect.width(), paintRect.height()};
    if (!scaler.scale(image, x, y, paint))
        return false;
    const QImage scaled = scaledPicture(scaler);
    painter.drawImage(QPoint(scaler.placed().left, scaler.placed().top), throughDisplay ? toDisplayColors(scaled) : scaled);
    return true;
}

bool paintImageInto(QPainter& painter, const DIBImage& image, const QRect& target, const QRect& paintRect,
                    ViewScaler& scaler, bool throughDisplay) {
    auto shown = [throughDisplay](const QImage& picture) { return throughDisplay ? toDisplayColors(picture) : picture; };
    const int w = image.Width(), h = image.Height();
    if (target.width() <= w && target.height() <= h)
        return paintScaled(painter, image, ScaleAxis::toSize(target.left(), w, target.width()),
                           ScaleAxis::toSize(target.top(), h, target.height()), paintRect, scaler, throughDisplay);
    // A side that grows is left to the painter, nearest pixels: a page has many more dots than
    // the picture has pixels, and rows of the page's size would be as many times larger.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    bool drawn = true;
    if (target.width() >= w && target.height() >= h) {
        painter.translate(target.left(), target.top() + target.height());
        painter.scale(1.0, -1.0);
        painter.drawImage(QRect(0, 0, target.width(), target.height()), shown(blockPicture(image)));
    } else {
        // The side that shrinks is averaged first, the other kept at the picture's size.
        const int sw = std::min(target.width(), w), sh = std::min(target.height(), h);
        drawn = scaler.scale(image, ScaleAxis::toSize(0, w, sw), ScaleAxis::toSize(0, h, sh), DeviceRect{0, 0, sw, sh});
        if (drawn)
            painter.drawImage(target, shown(scaledPicture(scaler)));
    }
    painter.restore();
    return drawn;
}
