/*
 * Draws text through Qt into byte masks of coverage and lists the fonts to draw it with.
 * createFont turns a FontSpec into a QFont held by a QtRasterFont, which measures and renders on
 * its own from then on. Fonts need a QGuiApplication, so createFont gives null without one, while
 * headlessTextRasterizer starts one when the process has no application object.
 */
#include "platform/qt/qt_text_rasterizer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Texts are UTF-8; a settings file written elsewhere may hold Latin-1 bytes, which are
// taken as they are rather than shown as replacement marks.
QString toQt(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString s = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
    // One bad sequence makes the whole text Latin-1: a byte 0xE9 followed by a space is not valid
    // UTF-8 and reads as é.
    if (utf8.hasError())
        s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    // Pairs go first; otherwise "\r\n" would turn into two line breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QFont fontFor(const FontSpec& spec) {
    QFont font;
    if (QString::fromStdString(spec.faceName).compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else
        font.setFamily(QString::fromStdString(spec.faceName));
    // A negative height is the character size in pixels, and zero leaves the font's default size.
    if (spec.height < 0) {
        font.setPixelSize(-spec.height);
    } else if (spec.height > 0) {
        // A positive height is the whole cell: scale the character height to fit it.
        font.setPixelSize(spec.height);
        // Measured at the asked size, then scaled down in proportion: height 20 with a cell of 25
        // gives 20 * 20 / 25 = 16 pixels.
        const int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, spec.height * spec.height / cell));
    }
    // Weight 0 stands for normal, 400; the clamp keeps the rest within the range Qt accepts.
    font.setWeight(QFont::Weight(std::clamp(spec.weight == 0 ? 400 : spec.weight, 1, 1000)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeout);
    if (spec.quality == 1)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

Qt::Alignment alignmentFor(TextAlign align) {
    switch (align) {
    case TextAlign::Left: return Qt::AlignLeft;
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Centre: break;
    }
    return Qt::AlignHCenter;
}

class QtRasterFont : public RasterFont {
public:
    explicit QtRasterFont(const QFont& font, bool smooth) : font_(font), smooth_(smooth) {}

    TextExtent measure(const std::string& text) const override {
        const QFontMetrics metrics(font_);
        // The height is the font's line height and does not depend on the text.
        return {metrics.horizontalAdvance(toQt(text)), metrics.height()};
    }

    bool renderMask(const std::string& text, TextAlign align, int width, int height,
                    std::uint8_t* mask) const override {
        // The mask is width * height bytes without padding between rows. It is cleared first, so a
        // false return leaves it blank; a zero width or height ends that way, as the image is then
        // null.
        std::memset(mask, 0, std::size_t(width) * std::size_t(height));
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull())
            return false;
        image.fill(Qt::black);
        QPainter painter;
        if (!painter.begin(&image))
            return false;
        painter.setRenderHint(QPainter::TextAntialiasing, smooth_);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, width, height), int(alignmentFor(align) | Qt::AlignTop | Qt::TextWordWrap),
                         toQt(text));
        painter.end();
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            std::uint8_t* out = mask + std::size_t(y) * width;
            // White on black makes a pixel's brightness its coverage. The largest channel is taken
            // because subpixel smoothing can give the three different values.
            for (int x = 0; x < width; ++x)
                out[x] = std::uint8_t(std::max({qRed(in[x]), qGreen(in[x]), qBlue(in[x])}));
        }
        return true;
    }

private:
    QFont font_;
    bool smooth_;
};

}  // namespace

std::vector<std::string> QtTextRasterizer::fontFamilies() const {
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    std::vector<std::string> out;
    out.reserve(std::size_t(families.size()));
    for (const QString& f : families)
        out.push_back(f.toStdString());
    return out;
}

int QtTextRasterizer::dotsPerInchY() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen 96 is assumed; the lower bound of 1 keeps the result usable as a divisor.
    return screen ? std::max(1, qRound(screen->logicalDotsPerInchY())) : 96;
}

std::unique_ptr<RasterFont> QtTextRasterizer::createFont(const FontSpec& spec) const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    // Quality 1 turns smoothing off here for the painter, as fontFor does for the font itself.
    return std::make_unique<QtRasterFont>(fontFor(spec), spec.quality != 1);
}

TextRasterizer* headlessTextRasterizer() {
    static QtTextRasterizer rasterizer;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return &rasterizer;
    if (QCoreApplication::instance())
        return nullptr;  // a non-GUI application object cannot draw text
    // Must come before the application is built, which picks its platform then. A value already in
    // the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QGuiApplication keeps referring to argc and argv, so they are static and outlive this call.
    // The application is never deleted, and later calls find it through the first test.
    static int argc = 1;
    static char name[] = "vuzad-azi";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app ? &rasterizer : nullptr;
}
