/*
 * Makes a dialog's widgets from its table of rows, each named by its number and placed in pixels
 * worked out from the dialog's font. The order in buildDialog matters: all controls are made
 * first, then labels are tied to the controls after them, then controls too narrow for their text
 * are widened, and the size is fixed last because widening can raise the width. Afterwards the
 * dialogs reach their controls by number.
 */
#include "platform/qt/dialogs/dialog_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dialogs/dialog_frame.h"
#include "platform/qt/dialogs/dialog_units.h"
#include "platform/qt/dialogs/label_buddies.h"
#include "platform/qt/dialogs/scroll_slider.h"
#include "platform/qt/dialogs/text_fit.h"

namespace {
QString radioGroupName(int group) { return QStringLiteral("radios%1").arg(group); }

QPushButton* makeButton(QDialog& dialog, const QString& text, ControlKind kind) {
    auto* button = new QPushButton(text, &dialog);
    // Qt makes the push buttons of a dialog auto-default by itself, so a PlainButton has to switch
    // that off.
    button->setAutoDefault(kind != ControlKind::PlainButton);
    button->setDefault(kind == ControlKind::DefaultButton);
    return button;
}

QLabel* makeLabel(QDialog& dialog, const QString& text, ControlKind kind) {
    auto* label = new QLabel(text, &dialog);
    // Left to itself, Qt guesses the format and may show a text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    if (kind == ControlKind::RightLabel)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (kind == ControlKind::Value) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    return label;
}

QRadioButton* makeRadio(QDialog& dialog, const QString& text, const ControlRow& row) {
    auto* radio = new QRadioButton(text, &dialog);
    // A radio of group 0 gets no button group; Qt then makes it exclusive with the other ungrouped
    // radios of the same parent.
    if (row.group) {
        // The first radio of a group makes its QButtonGroup, and the later ones find it by name.
        // With the row number as id, the group's checkedId is the control number of the chosen
        // radio.
        QButtonGroup* group = radioGroup(dialog, row.group);
        if (!group) {
            group = new QButtonGroup(&dialog);
            group->setObjectName(radioGroupName(row.group));
        }
        group->addButton(radio, row.number);
    }
    return radio;
}

QListWidget* makeList(QDialog& dialog, ControlKind kind) {
    auto* list = new QListWidget(&dialog);
    // List keeps Qt's single selection; ExtendedList and SortedList both take several entries.
    if (kind != ControlKind::List)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(kind == ControlKind::SortedList);
    return list;
}

// The maker is asked for each Frame row; without one a plain QFrame stands there. What it returns
// gets the box outline only if it is a QFrame.
QWidget* makeFrame(QDialog& dialog, const FrameMaker& maker) {
    QWidget* widget = maker ? maker(&dialog) : new QFrame(&dialog);
    if (auto* frame = qobject_cast<QFrame*>(widget))
        frame->setFrameShape(QFrame::Box);
    return widget;
}

QWidget* makeControl(QDialog& dialog, const ControlRow& row, const FrameMaker& maker) {
    const QString text = QString::fromUtf8(row.text ? row.text : "");
    switch (row.kind) {
    case ControlKind::Button:
    case ControlKind::PlainButton:
    case ControlKind::DefaultButton: return makeButton(dialog, text, row.kind);
    case ControlKind::Check: return new QCheckBox(text, &dialog);
    case ControlKind::Radio: return makeRadio(dialog, text, row);
    case ControlKind::Group: return new QGroupBox(text, &dialog);
    case ControlKind::Label:
    case ControlKind::RightLabel:
    case ControlKind::Value: return makeLabel(dialog, text, row.kind);
    case ControlKind::Swatch: {
        auto* swatch = new QLabel(&dialog);
        swatch->setFrameShape(QFrame::Box);
        swatch->setAutoFillBackground(true);
        return swatch;
    }
    case ControlKind::Edit: return new QLineEdit(text, &dialog);
    case ControlKind::MultiLineEdit: return new QPlainTextEdit(text, &dialog);
    case ControlKind::List:
    case ControlKind::ExtendedList:
    case ControlKind::SortedList: return makeList(dialog, row.kind);
    case ControlKind::Combo: return new QComboBox(&dialog);
    case ControlKind::ScrollBar:  // the same bar and keys, with no ScrollControl behind it
    case ControlKind::Slider: return new SliderBar(&dialog);
    case ControlKind::Frame: return makeFrame(dialog, maker);
    }
    // The switch covers every ControlKind, so only a value outside the enum gets here.
    return new QWidget(&dialog);
}
}  // namespace

// Looking at direct children is enough, as makeRadio gives each group the dialog as its parent.
QButtonGroup* radioGroup(const QWidget& dialog, int group) {
    return dialog.findChild<QButtonGroup*>(radioGroupName(group), Qt::FindDirectChildrenOnly);
}

void buildDialog(QDialog& dialog, const DialogForm& form, const FrameMaker& maker) {
    if (form.number)
        dialog.setObjectName(QStringLiteral("dlg%1").arg(form.number));
    if (form.title)
        dialog.setWindowTitle(QString::fromUtf8(form.title));
    // The font is read once, here: a dialog that wants another font must set it before the build,
    // or places and sizes will not match it.
    const DialogUnits units(dialog.font());
    for (const ControlRow& row : form.rows) {
        QWidget* widget = makeControl(dialog, row, maker);
        // A control numbered 0 stays unnamed, so control cannot find it.
        if (row.number > 0)
            widget->setObjectName(controlName(row.number));
        widget->setGeometry(units.rect(row.x, row.y, row.w, row.h));
        if (row.kind == ControlKind::Group)
            widget->lower();
    }
    linkLabelsToControls(dialog);
    int width = units.x(form.width);
    // Takes the form's width in pixels and may raise it, never lower it; the height stays the
    // form's.
    fitTextsToControls(dialog, units, width);
    dialog.setFixedSize(width, units.y(form.height));
    // The click comes long after the build, when the form may be gone (callers pass temporaries),
    // so the handler keeps its own copy of the context number.
    if (form.helpContext)
        if (auto* help = control<QPushButton>(dialog, 998))
            QObject::connect(help, &QPushButton::clicked, &dialog, [context = form.helpContext] { helpContext(context); });
}
