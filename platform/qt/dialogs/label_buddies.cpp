/*
 * Walks the children once and holds the latest label with a mnemonic until a control with Tab
 * focus becomes its buddy. Labels without a letter leave the waiting one alone; another with a
 * letter replaces it.
 */
#include "platform/qt/dialogs/label_buddies.h"

#include <QKeySequence>
#include <QLabel>

void linkLabelsToControls(QWidget& dialog) {
    QLabel* waiting = nullptr;
    for (QObject* child : dialog.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->buddy() && !QKeySequence::mnemonic(label->text()).isEmpty())
                waiting = label;
            continue;
        }
        if (waiting && (widget->focusPolicy() & Qt::TabFocus)) {
            waiting->setBuddy(widget);
            waiting = nullptr;
        }
    }
}
