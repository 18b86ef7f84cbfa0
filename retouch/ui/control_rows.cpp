/*
 * Turns a table of control rows into the child widgets of a dialog. buildControlRows walks the
 * table in order, has makeControl create each widget, then names and places it and fixes the
 * dialog's size. control<T>() searches by these names, so a dialog can look up its controls only
 * after building them, as connectHelpButton does with 998.
 */
#include "retouch/ui/control_rows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "retouch/ui/scroll_slider.h"
#include "shell/ui/dialog_frame.h"
#include "shell/ui/label_buddies.h"

namespace {
QWidget* makeControl(QDialog& dialog, const ControlRow& row, QButtonGroup*& radios) {
    const QString text = QString::fromUtf8(row.text ? row.text : "");
    switch (row.kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
        auto* b = new QPushButton(text, &dialog);
        b->setAutoDefault(true);
        b->setDefault(row.kind == ControlKind::DefaultButton);
        return b;
    }
    case ControlKind::Text: return new QLabel(text, &dialog);
    case ControlKind::ScrollBar: return new SliderBar(&dialog);
    case ControlKind::CheckBox: return new QCheckBox(text, &dialog);
    // FirstRadio opens a new button group and falls through, so two sets in one dialog, such as
    // 105 to 107 and 102 to 104 in the curves panel, are exclusive separately. Later Radio rows
    // join the latest group, so the row order matters.
    case ControlKind::FirstRadio: radios = new QButtonGroup(&dialog); [[fallthrough]];
    case ControlKind::Radio: {
        auto* r = new QRadioButton(text, &dialog);
        if (!radios)
            radios = new QButtonGroup(&dialog);
        radios->addButton(r, row.number);
        return r;
    }
    case ControlKind::Edit: return new QLineEdit(text, &dialog);
    case ControlKind::MultiLineEdit: return new QPlainTextEdit(text, &dialog);
    case ControlKind::List: return new QListWidget(&dialog);
    case ControlKind::Combo: return new QComboBox(&dialog);
    case ControlKind::Group: return new QGroupBox(text, &dialog);
    case ControlKind::Swatch: {
        auto* l = new QLabel(&dialog);
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
        return l;
    }
    }
    return nullptr;
}
}  // namespace

void buildControlRows(QDialog& dialog, const ControlRow* rows, std::size_t count, int w, int h) {
    const QFontMetrics metrics(dialog.font());
    const int cx = std::max(1, metrics.averageCharWidth()), cy = std::max(1, metrics.height());
    // Multiplying before dividing keeps the rounding loss under a pixel: with an average character
    // width of 6, 50 units give 50 * 6 / 4 = 75 pixels.
    auto px = [cx](int u) { return u * cx / 4; };
    auto py = [cy](int u) { return u * cy / 8; };
    QButtonGroup* radios = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const ControlRow& row = rows[i];
        QWidget* widget = makeControl(dialog, row, radios);
        if (row.number > 0)  // group boxes and plain texts may have no number
            widget->setObjectName(controlName(row.number));
        widget->setGeometry(px(row.x), py(row.y), px(row.w), py(row.h));
        // Group boxes are drawn behind the controls they frame.
        if (row.kind == ControlKind::Group)
            widget->lower();
    }
    linkLabelsToControls(dialog);
    dialog.setFixedSize(px(w), py(h));
}

void connectHelpButton(QDialog& dialog, int topic) {
    QPushButton* help = control<QPushButton>(dialog, 998);
    // A table without a row 998 simply gets no connection.
    if (!help)
        return;
    QObject::connect(help, &QPushButton::clicked, &dialog, [topic] { helpContext(topic); });
}
