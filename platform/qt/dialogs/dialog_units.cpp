/*
 * Measures the font's mean letter width, rounded to the nearest pixel (395 pixels for the 52
 * letters give 8), and its line height, both at least 1.
 */
#include "platform/qt/dialogs/dialog_units.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = std::max(1, (metrics.horizontalAdvance(letters) + 26) / 52);
    baseY_ = std::max(1, metrics.height());
}
