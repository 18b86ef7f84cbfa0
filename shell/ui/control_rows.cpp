/*
 * Builds a dialog's widgets from a table of rows, turning dialog units into pixels with the
 * dialog's font. The constructor files numbered widgets in one map and radio groups in another;
 * the lookups read those maps and answer null for an unknown number. The dialog owns the widgets,
 * so the stored pointers hold good only while it lives.
 */
#include "shell/ui/control_rows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shell/ui/label_buddies.h"

ControlSet::ControlSet(QDialog& dialog, const std::vector<OptionControlRow>& rows, int width, int height) {
    QFontMetrics metrics(dialog.font());
    // The horizontal unit from the mean width of the letters, as dialog units were always
    // measured; the font's own average is narrower and would cut the texts short.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Adding 26, half of 52, rounds the mean to the nearest pixel: a total of 338 is 6.5 a letter
    // and gives 7.
    const int baseX = std::max(1, (metrics.horizontalAdvance(letters) + 26) / 52);
    const int baseY = std::max(1, metrics.height());
    // Multiplying before dividing keeps the fraction: 10 units at baseX 7 are 17 pixels, not the
    // 14 that dividing first would give.
    auto dx = [baseX](int units) { return units * baseX / 4; };
    auto dy = [baseY](int units) { return units * baseY / 8; };
    for (const OptionControlRow& row : rows) {
        const QString text = QString::fromUtf8(row.text ? row.text : "");
        QWidget* widget = nullptr;
        switch (row.kind) {
        case OptionControlRow::Group: widget = new QGroupBox(text, &dialog); break;
        case OptionControlRow::Check: widget = new QCheckBox(text, &dialog); break;
        case OptionControlRow::Radio: {
            auto* radio = new QRadioButton(text, &dialog);
            // All radio buttons share the dialog as parent, so exclusion by parent would join
            // separate groups; the QButtonGroup made on a group's first row does it instead.
            radio->setAutoExclusive(false);
            QButtonGroup*& group = groups_[row.radioGroup];
            if (!group)
                group = new QButtonGroup(&dialog);
            group->addButton(radio, row.number);
            widget = radio;
            break;
        }
        case OptionControlRow::Push:
        case OptionControlRow::DefaultPush: {
            auto* push = new QPushButton(text, &dialog);
            push->setAutoDefault(true);
            push->setDefault(row.kind == OptionControlRow::DefaultPush);
            widget = push;
            break;
        }
        case OptionControlRow::Label:
        case OptionControlRow::RightLabel: {
            auto* label = new QLabel(text, &dialog);
            label->setAlignment((row.kind == OptionControlRow::RightLabel ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            widget = label;
            break;
        }
        case OptionControlRow::Edit: widget = new QLineEdit(text, &dialog); break;
        case OptionControlRow::Value: {
            auto* value = new QLabel(text, &dialog);
            value->setFrameShape(QFrame::Panel);
            value->setFrameShadow(QFrame::Sunken);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            widget = value;
            break;
        }
        }
        widget->setGeometry(dx(row.x), dy(row.y), dx(row.w), dy(row.h));
        // Rows numbered 0 are shown but can't be looked up.
        if (row.number) {
            widget->setObjectName(QStringLiteral("ctl%1").arg(row.number));
            controls_[row.number] = widget;
        }
    }
    // Runs after the loop, when the widgets of all rows exist, so a label may come before or after
    // its control.
    linkLabelsToControls(dialog);
    dialog.setFixedSize(dx(width), dy(height));
}

QWidget* ControlSet::control(int number) const {
    auto it = controls_.find(number);
    return it == controls_.end() ? nullptr : it->second;
}

// The cast gives null for a missing control and for one that isn't a button, so check then does
// nothing and checked answers false.
QAbstractButton* ControlSet::button(int number) const { return qobject_cast<QAbstractButton*>(control(number)); }

QButtonGroup* ControlSet::radioGroup(int id) const {
    auto it = groups_.find(id);
    return it == groups_.end() ? nullptr : it->second;
}

void ControlSet::check(int number, bool on) {
    if (QAbstractButton* b = button(number))
        b->setChecked(on);
}

bool ControlSet::checked(int number) const {
    QAbstractButton* b = button(number);
    return b && b->isChecked();
}
