#pragma once
// The dialogs of the Retouch and Options menus are tables of control rows: number, kind,
// text and geometry in dialog units (a quarter of the average character width across, an
// eighth of the line height down). Every control is named ctlNNN after its number.

#include <QDialog>
#include <QString>

enum class ControlKind {
    Button, DefaultButton, Text, ScrollBar, CheckBox, Radio, FirstRadio, Edit, MultiLineEdit, List, Combo, Group, Swatch
};

struct ControlRow {
    int number;
    ControlKind kind;
    const char* text;
    int x, y, w, h;
};

// Makes the dialog's controls and sizes the dialog to w x h dialog units.
template <std::size_t N>
void buildControls(QDialog& dialog, const ControlRow (&rows)[N], int w, int h) {
    void buildControlRows(QDialog&, const ControlRow*, std::size_t, int, int);
    buildControlRows(dialog, rows, N, w, h);
}
void buildControlRows(QDialog& dialog, const ControlRow* rows, std::size_t count, int w, int h);

inline QString controlName(int number) { return QStringLiteral("ctl%1").arg(number); }

template <class T>
T* control(const QWidget& dialog, int number) {
    return dialog.findChild<T*>(controlName(number));
}

// Button 998: opens the dialog's help topic through the dialog frame's help hook, disabled
// while no help is installed.
void connectHelpButton(QDialog& dialog, int topic);
