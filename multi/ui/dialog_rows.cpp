/*
 * Turns a table of control rows into the child widgets of a fixed-size dialog. buildDialogRows
 * walks the table, has makeControl create the widget for each row, and places it in pixels worked
 * out from the dialog's font. The ctl names set here are what control<T>() searches for, so a
 * dialog must build its rows before it looks up or connects a control.
 */
#include "multi/ui/dialog_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "shell/ui/label_buddies.h"

namespace {
QWidget* makeControl(QDialog& d, const RunDialogRow& row, QWidget* (*makeFrame)(QWidget*)) {
    const QString text = QString::fromUtf8(row.text ? row.text : "");
    switch (row.kind) {
    case RowKind::Button:
    case RowKind::DefaultButton: {
        auto* b = new QPushButton(text, &d);
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would
        // then press whichever of them has the focus.
        b->setAutoDefault(row.kind == RowKind::DefaultButton);
        b->setDefault(row.kind == RowKind::DefaultButton);
        return b;
    }
    case RowKind::Radio: return new QRadioButton(text, &d);
    case RowKind::Check: return new QCheckBox(text, &d);
    case RowKind::Label: {
        auto* l = new QLabel(text, &d);
        // Labels are later given folder paths and printer names, which Qt's automatic format could
        // take for rich text.
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    case RowKind::Edit: return new QLineEdit(text, &d);
    case RowKind::List:
    case RowKind::SortedList: {
        auto* l = new QListWidget(&d);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(row.kind == RowKind::SortedList);
        return l;
    }
    case RowKind::Combo: return new QComboBox(&d);
    case RowKind::Group: return new QGroupBox(text, &d);
    case RowKind::Frame: {
        QWidget* w = makeFrame ? makeFrame(&d) : new QFrame(&d);
        if (auto* f = qobject_cast<QFrame*>(w))
            f->setFrameShape(QFrame::Box);
        return w;
    }
    case RowKind::ScrollBar: return new QScrollBar(Qt::Horizontal, &d);
    }
    // Every RowKind has its case above. The caller uses the result without a null check, so a new
    // kind needs a case here.
    return nullptr;
}
}  // namespace

void buildDialogRows(QDialog& d, int templateNumber, const char* title, int w, int h,
                     std::initializer_list<RunDialogRow> rows, QWidget* (*makeFrame)(QWidget*)) {
    d.setObjectName(QStringLiteral("dlg%1").arg(templateNumber));
    d.setWindowTitle(QString::fromUtf8(title));
    QFontMetrics metrics(d.font());
    const int baseX = std::max(1, metrics.averageCharWidth()), baseY = std::max(1, metrics.height());
    // Multiplying before dividing keeps the precision: with an average character width of 7, 62
    // units become 62 * 7 / 4 = 108 pixels.
    auto dx = [baseX](int units) { return units * baseX / 4; };
    auto dy = [baseY](int units) { return units * baseY / 8; };
    for (const RunDialogRow& row : rows) {
        QWidget* c = makeControl(d, row, makeFrame);
        c->setObjectName(QStringLiteral("ctl%1").arg(row.number));
        c->setGeometry(dx(row.x), dy(row.y), dx(row.w), dy(row.h));
        // Groups are drawn under the controls they frame.
        if (row.kind == RowKind::Group)
            c->lower();
    }
    linkLabelsToControls(d);
    d.setFixedSize(dx(w), dy(h));
}
