/*
 * Widens the controls whose text does not fit in the font in use, then the group boxes around
 * them, then the dialog's width. It works in pixels on the dialog's direct children, so they must
 * have their places before it runs. Only left and right edges change; tops and heights stay, and
 * no control is shifted to make room for another.
 */
#include "platform/qt/dialogs/text_fit.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "platform/qt/dialogs/dialog_units.h"

namespace {
// The text as drawn, without the ampersands that underline a letter.
QString drawnText(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the ampersand and taking the next character as it is also handles a doubled
        // one: "&Open" gives "Open" and "A&&B" gives "A&B". An ampersand at the very end is kept.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// The width the control's text needs, 0 for a control whose width is not its text's.
int neededWidth(const QWidget& w) {
    const QFontMetrics metrics(w.font());
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty() || label->wordWrap())
            return 0;
        int widest = 0;
        for (const QString& line : drawnText(label->text()).split('\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // Margin and frame take room on both sides, and one pixel is spare: a 40 pixel text with
        // no margin and a frame of 1 needs 43.
        return widest + 2 * label->margin() + 2 * label->frameWidth() + 1;
    }
    // The size hint is used here because it counts the indicator and its gap beside the text.
    if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w))
        return static_cast<const QAbstractButton&>(w).text().isEmpty() ? 0 : w.sizeHint().width();
    if (auto* button = qobject_cast<const QPushButton*>(&w)) {
        if (button->text().isEmpty())
            return 0;
        const QStyle* style = w.style();
        // Added up by hand, since a style's size hint may include a minimum width that would widen
        // buttons with short texts for no need.
        return metrics.horizontalAdvance(drawnText(button->text())) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &w) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &w);
    }
    if (auto* group = qobject_cast<const QGroupBox*>(&w))
        return group->title().isEmpty() ? 0
                                        : metrics.horizontalAdvance(drawnText(group->title())) + 2 * metrics.averageCharWidth();
    return 0;
}
}  // namespace

void fitTextsToControls(QDialog& dialog, const DialogUnits& units, int& dialogWidth) {
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QList<QGroupBox*> groups;
    QList<QRect> framed;  // each group box's first rectangle, to know what it frames
    for (QWidget* w : controls)
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            groups << group;
            framed << group->geometry();
        }
    QList<QWidget*> widened;
    for (QWidget* w : controls) {
        const int needs = neededWidth(*w);
        // This also passes over the controls for which neededWidth gave 0.
        if (needs <= w->width())
            continue;
        widened << w;
        QRect r = w->geometry();
        auto* label = qobject_cast<QLabel*>(w);
        // QRect's right is left + width - 1, hence the + 1: a label ending at 149 that needs 120
        // gets its left edge at 30 and still ends at 149. The left edge stops at 0.
        if (label && (label->alignment() & Qt::AlignRight))
            r.setLeft(std::max(0, r.right() + 1 - needs));  // a right-aligned text grows to the left
        else
            r.setWidth(needs);
        w->setGeometry(r);
    }
    // A group box keeps its margin around what grew inside it.
    const int margin = units.x(4);
    // The loop appends group boxes to widened while it runs. Going through a copy keeps the list
    // steady and stops a box widened here from pushing out the others.
    const QList<QWidget*> grown = widened;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        int right = groups[g]->geometry().right();
        // A control counts as framed when its centre, taken after widening, lies in the box's
        // first rectangle. A control ending at 210 with a margin of 7 asks for a right edge of
        // 217.
        for (QWidget* w : grown)
            if (w != groups[g] && framed[g].contains(w->geometry().center()))
                right = std::max(right, w->geometry().right() + margin);
        QRect r = groups[g]->geometry();
        // Boxes that already reach far enough keep their size; those that grow join widened, so
        // that the dialog makes room for them too.
        if (right > r.right()) {
            r.setRight(right);
            groups[g]->setGeometry(r);
            widened << groups[g];
        }
    }
    // The dialog grows around what grew, never shrinks.
    for (QWidget* w : widened)
        dialogWidth = std::max(dialogWidth, w->geometry().right() + 1 + margin);
}
