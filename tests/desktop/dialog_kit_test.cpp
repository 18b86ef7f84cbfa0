// The dialog kit on a small form of its own: names, sizes in dialog units, radio groups,
// Enter and the buttons, label letters, the Frame row's widget and the Help hook.

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRadioButton>

#include "desktop_support.h"
#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/qt/dialogs/dialog_frame.h"

namespace {
using K = ControlKind;

constexpr ControlRow kRows[] = {
    {101, K::Radio, "&One", 8, 10, 40, 10, 1},
    {102, K::Radio, "&Two", 8, 22, 40, 10, 1},
    {103, K::Radio, "&Three", 52, 10, 40, 10, 2},
    {104, K::Radio, "&Four", 52, 22, 40, 10, 2},
    {0, K::Group, "Group", 4, 4, 100, 40},  // made after what it frames, drawn under it
    {105, K::Radio, "Fi&ve", 8, 50, 40, 10},
    {106, K::Radio, "&Six", 52, 50, 40, 10},
    {0, K::Label, "&Name:", 8, 64, 30, 8},
    {0, K::Label, "(no letter)", 40, 64, 30, 8},
    {107, K::Edit, "", 72, 62, 40, 12},
    {108, K::Frame, "", 120, 4, 40, 40},
    {1, K::DefaultButton, "OK", 8, 80, 40, 14},
    {2, K::Button, "Cancel", 52, 80, 40, 14},
    {3, K::PlainButton, "Other", 96, 80, 40, 14},
    {998, K::Button, "Help", 140, 80, 40, 14},
};

class Made : public QFrame {
public:
    using QFrame::QFrame;
};
}  // namespace

class DialogKitTest : public QObject {
    Q_OBJECT

private slots:
    void namesSizesAndButtons() {
        QDialog d;
        Made* made = nullptr;
        buildDialog(d, {.number = 77, .title = "Kit", .width = 200, .height = 100, .rows = kRows},
                    [&](QWidget* parent) { return made = new Made(parent); });
        QCOMPARE(d.objectName(), QString("dlg77"));
        QCOMPARE(d.windowTitle(), QString("Kit"));
        // Dialog units: a quarter of the letters' mean width, an eighth of the line height.
        const QFontMetrics metrics(d.font());
        const int letter = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + 26) / 52;
        QCOMPARE(d.size(), QSize(200 * letter / 4, 100 * metrics.height() / 8));
        QCOMPARE(ctl<QLineEdit>(&d, 107)->geometry(),
                 QRect(72 * letter / 4, 62 * metrics.height() / 8, 40 * letter / 4, 12 * metrics.height() / 8));
        // The Frame row is the dialog's own widget, named and framed as the row says.
        QCOMPARE(ctl<Made>(&d, 108), made);
        QCOMPARE(made->frameShape(), QFrame::Box);
        // Unnumbered rows have no name; the group box lies under the controls it frames.
        QCOMPARE(d.findChildren<QWidget*>(QString("ctl0")).size(), 0);
        QCOMPARE(d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first()->metaObject()->className(),
                 QByteArray("QGroupBox"));
        // Button 1 is the default; a Button takes Enter while focused, a PlainButton does not.
        QVERIFY(ctl<QPushButton>(&d, 1)->isDefault());
        QVERIFY(ctl<QPushButton>(&d, 2)->autoDefault());
        QVERIFY(!ctl<QPushButton>(&d, 3)->autoDefault());
    }

    void radioGroupsExcludeWithinThemselves() {
        QDialog d;
        buildDialog(d, {.width = 200, .height = 100, .rows = kRows});
        auto radio = [&](int n) { return ctl<QRadioButton>(&d, n); };
        for (int n : {101, 103, 105})
            radio(n)->click();
        radio(102)->click();
        radio(106)->click();
        const QList<bool> checked = {radio(101)->isChecked(), radio(102)->isChecked(), radio(103)->isChecked(),
                                     radio(104)->isChecked(), radio(105)->isChecked(), radio(106)->isChecked()};
        QCOMPARE(checked, QList<bool>({false, true, true, false, false, true}));
        QButtonGroup* first = radioGroup(d, 1);
        QVERIFY(first && !radioGroup(d, 3));
        QCOMPARE(first->checkedId(), 102);
        QCOMPARE(radioGroup(d, 2)->buttons().size(), 2);
    }

    void labelLettersGoToTheNextControl() {
        QDialog d;
        buildDialog(d, {.width = 200, .height = 100, .rows = kRows});
        QLabel* name = nullptr;
        for (QLabel* label : d.findChildren<QLabel*>())
            if (label->text() == "&Name:")
                name = label;
        QVERIFY(name);
        // Past the label without a letter, to the edit box.
        QCOMPARE(name->buddy(), ctl<QWidget>(&d, 107));
    }

    void helpGoesThroughTheHook() {
        QDialog d;
        buildDialog(d, {.width = 200, .height = 100, .helpContext = 42, .rows = kRows});
        QList<int> asked;
        setHelpHook([&](int context) { asked << context; });
        ctl<QPushButton>(&d, 998)->click();
        setHelpHook({});
        ctl<QPushButton>(&d, 998)->click();  // no help installed: nothing happens
        QCOMPARE(asked, QList<int>({42}));

        // Without a help page, 998 is an ordinary button.
        QDialog plain;
        buildDialog(plain, {.width = 200, .height = 100, .rows = kRows});
        setHelpHook([&](int context) { asked << context; });
        ctl<QPushButton>(&plain, 998)->click();
        setHelpHook({});
        QCOMPARE(asked, QList<int>({42}));
    }
};

VUZAD_DESKTOP_TEST_MAIN(DialogKitTest)
#include "dialog_kit_test.moc"
