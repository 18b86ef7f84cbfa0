#pragma once
// The dialogs of the multi-file runs are built from tables of control rows, geometry in
// dialog units, object names ctlNNN.

#include <QDialog>
#include <QWidget>
#include <initializer_list>

enum class RowKind { Button, DefaultButton, Radio, Check, Label, Edit, List, SortedList, Combo, Group, Frame, ScrollBar };

struct RunDialogRow {
    int number;
    RowKind kind;
    const char* text;
    int x, y, w, h;
};

// Makes every control of the rows in the dialog, names it dlgNN, sizes it (w x h units)
// and gives it the title. A Frame row's widget comes from makeFrame when given.
void buildDialogRows(QDialog& dialog, int templateNumber, const char* title, int w, int h,
                     std::initializer_list<RunDialogRow> rows, QWidget* (*makeFrame)(QWidget*) = nullptr);

// The control numbered n, or null.
template <class T>
T* control(QWidget& dialog, int number) {
    return dialog.findChild<T*>(QStringLiteral("ctl%1").arg(number));
}
