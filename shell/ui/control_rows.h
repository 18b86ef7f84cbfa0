#pragma once
// Builds a dialog's controls from a table of rows, geometry in dialog units (a quarter of
// the font's average character width across, an eighth of its height down).

#include <QDialog>
#include <QString>
#include <map>
#include <vector>

class QAbstractButton;
class QButtonGroup;

struct OptionControlRow {
    enum Kind { Group, Check, Radio, Push, DefaultPush, Label, RightLabel, Edit, Value } kind;
    int number;        // 0 for controls nobody addresses (labels, group boxes)
    const char* text;
    int x, y, w, h;
    int radioGroup = 0;  // radio buttons of one group exclude each other
};

class ControlSet {
public:
    // Makes the rows' controls on the dialog (object names ctlNNN) and sizes the dialog.
    ControlSet(QDialog& dialog, const std::vector<OptionControlRow>& rows, int width, int height);

    QWidget* control(int number) const;
    QAbstractButton* button(int number) const;
    // The radio group with this id (null if none).
    QButtonGroup* radioGroup(int id) const;
    void check(int number, bool on);
    bool checked(int number) const;

private:
    std::map<int, QWidget*> controls_;
    std::map<int, QButtonGroup*> groups_;
};
