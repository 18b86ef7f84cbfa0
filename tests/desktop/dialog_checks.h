#pragma once
// What every dialog of the program must hold in the font the platform gives: each control's
// text fits its rectangle, no two controls overlap (a control is inside a group box or clear
// of it), everything lies inside the dialog, and no two controls share an underlined letter.
// Each check returns its faults as lines "dlgNN what", empty when the dialog is sound.

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <algorithm>

namespace dialog_checks {

// The text as drawn: "&&" is one ampersand, a single "&" underlines the letter after it.
inline QString shownText(const QString& text, bool mnemonics) {
    if (!mnemonics)
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

inline int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline QString name(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    auto* group = qobject_cast<const QGroupBox*>(w);
    return QStringLiteral("\"%1\"").arg(group ? group->title() : w->property("text").toString());
}

// The controls of the dialog the user sees: its visible direct children.
inline QList<QWidget*> shownControls(const QDialog* d) {
    QList<QWidget*> shown;
    for (QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(d) && !w->isWindow())
            shown << w;
    return shown;
}

// The width and height the control's text needs, or an empty size for a control without text.
inline QSize textNeeds(const QWidget* w) {
    const QFontMetrics metrics(w->font());
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const QString text = shownText(label->text(), label->buddy() != nullptr);
        const int margins = 2 * label->margin();
        if (label->wordWrap()) {
            // Wrapped at the label's width: a word wider than that sticks out sideways.
            const int width = label->contentsRect().width() - margins;
            const QRect box = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
            return {box.width() + margins, box.height() + margins};
        }
        const int lines = int(text.count('\n')) + 1;
        return {widestLine(metrics, text) + margins + 1, metrics.height() * lines + margins};
    }
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (group->title().isEmpty())
            return {};
        // The title is drawn a little in from the frame's corner.
        return {metrics.horizontalAdvance(shownText(group->title(), true)) + 2 * metrics.averageCharWidth(),
                metrics.height()};
    }
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                           2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        return {metrics.horizontalAdvance(shownText(button->text(), true)) + margin, metrics.height()};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        if (static_cast<const QAbstractButton*>(w)->text().isEmpty())
            return {};
        return {w->sizeHint().width(), metrics.height()};
    }
    return {};
}

inline QString prefix(const QDialog* d) { return d->objectName().isEmpty() ? QStringLiteral("dialog") : d->objectName(); }

inline QStringList cutTexts(const QDialog* d) {
    QStringList faults;
    for (QWidget* w : shownControls(d)) {
        const QSize needs = textNeeds(w);
        if (needs.isEmpty())
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        const QSize has = label ? label->contentsRect().size() : w->size();
        if (needs.width() > has.width() || needs.height() > has.height())
            faults << QStringLiteral("%1 %2 cut: needs %3x%4, has %5x%6")
                          .arg(prefix(d), name(w))
                          .arg(needs.width())
                          .arg(needs.height())
                          .arg(has.width())
                          .arg(has.height());
    }
    return faults;
}

inline QStringList overlaps(const QDialog* d) {
    QStringList faults;
    const QList<QWidget*> shown = shownControls(d);
    const QRect inside = d->rect();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRect a = shown[i]->geometry();
        if (!inside.contains(a))
            faults << QStringLiteral("%1 %2 outside the dialog").arg(prefix(d), name(shown[i]));
        const bool aGroup = qobject_cast<QGroupBox*>(shown[i]) != nullptr;
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QRect b = shown[j]->geometry();
            if (!a.intersects(b))
                continue;
            const bool bGroup = qobject_cast<QGroupBox*>(shown[j]) != nullptr;
            // A group box frames what lies wholly inside it.
            if ((aGroup && a.contains(b)) || (bGroup && b.contains(a)))
                continue;
            faults << QStringLiteral("%1 %2 overlaps %3 (%4,%5 %6x%7 and %8,%9 %10x%11)")
                          .arg(prefix(d), name(shown[i]), name(shown[j]))
                          .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                          .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
        }
    }
    return faults;
}

// Letters of the buttons and of the labels that lead to a control, each once per dialog.
inline QStringList sharedLetters(const QDialog* d) {
    QStringList faults, seen;
    for (QWidget* w : shownControls(d)) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            // A frame's title takes no focus: an ampersand there only hides itself.
            if (!QKeySequence::mnemonic(g->title()).isEmpty())
                faults << QStringLiteral("%1 %2 underlines a letter that leads nowhere").arg(prefix(d), name(w));
            continue;
        } else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            text = l->text();
        const QString letter = QKeySequence::mnemonic(text).toString();
        if (letter.isEmpty())
            continue;
        if (seen.contains(letter))
            faults << QStringLiteral("%1 %2 shares %3").arg(prefix(d), name(w), letter);
        seen << letter;
    }
    return faults;
}

inline QStringList allFaults(const QDialog* d) { return cutTexts(d) + overlaps(d) + sharedLetters(d); }

}  // namespace dialog_checks
