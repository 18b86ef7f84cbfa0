#pragma once
// A built dialog's controls by their numbers: control 101 is the child named ctl101.

#include <QString>
#include <QWidget>

class QButtonGroup;

inline QString controlName(int number) { return QStringLiteral("ctl%1").arg(number); }

// The control numbered so, or null when the dialog has none of that type.
template <class T>
T* control(const QWidget& dialog, int number) {
    return dialog.findChild<T*>(controlName(number));
}

// The radio buttons of a row group (each by its control number as id), or null.
QButtonGroup* radioGroup(const QWidget& dialog, int group);
