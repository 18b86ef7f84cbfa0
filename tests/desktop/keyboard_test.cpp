// The keyboard in the program's boxes and dialogs: a message box answers to its buttons'
// underlined letters, Alt with a label's letter goes to the control the label names, and a
// narrow window keeps every menu title in sight.

#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "desktop_support.h"
#include "services/messages.h"

namespace {
// Types a key where the box's focus is, as the user's keyboard would. The offscreen
// platform leaves the toolbar's window active, and shortcuts go to the active window only.
void press(QDialog* d, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QApplication::activeWindow() != d)
        QApplication::setActiveWindow(d);
    // The focus is looked up at each press, so after Alt with a letter has moved it, the next key
    // goes to the new control. A dialog without a focus widget gets the key itself.
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, key, modifiers);
}

// Every underlined letter of the dialog's buttons and of its labels that lead to a control,
// in upper case; a letter that two of them share comes twice.
QStringList dialogLetters(QDialog* d) {
    QStringList letters;
    // The search goes through nested widgets too. A widget that is neither a button nor a label
    // with a buddy leaves the text empty and so adds no letter.
    for (QWidget* w : d->findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            text = l->text();
        // A text such as "&Width:" gives the sequence Alt+W; one without an underlined letter
        // gives an empty sequence.
        const QKeySequence letter = QKeySequence::mnemonic(text);
        // Asked relative to the dialog, so controls hidden inside it are left out and may share a
        // letter with a shown one.
        if (!letter.isEmpty() && w->isVisibleTo(d))
            letters << letter.toString();
    }
    // Sorting puts equal letters side by side, which the search for shared letters relies on, and
    // lets callers compare with a fixed list.
    letters.sort();
    return letters;
}
}  // namespace

// The dialogs here are modal, so each test first hands a UiScript its steps and then asks for the
// dialog. The script acts while that call is waiting, notes what it saw in local variables, and
// closes the dialog; the comparisons follow once the call is back.
class KeyboardTest : public DesktopTest {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    void messageBoxLettersAnswerWithoutAlt() {
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        };
        struct Case {
            const char* name;
            // Called only when the case's turn comes, after the script is ready. It returns the
            // number of the answer.
            std::function<int()> ask;
            std::vector<Key> keys;  // all but the last leave the box open
            int expected;
        };
        auto yesNoCancel = [] { return askYesNoCancel("q"); };
        auto yesNo = [] { return askYesNo("q"); };
        // This question answers with a bool, so it is turned into a button number and can be
        // compared like the others.
        auto okCancel = [] { return askOkCancel("q") ? kIdOk : kIdCancel; };
        // In the Ctrl+N row Escape ends the box with No, the very answer a wrongly accepted N
        // would give. There the result proves nothing, and only the check that the box stayed open
        // tells the two apart.
        const Case cases[] = {
            {"N in Yes/No/Cancel", yesNoCancel, {{Qt::Key_N}}, kIdNo},
            {"C in Yes/No/Cancel", yesNoCancel, {{Qt::Key_C}}, kIdCancel},
            {"Shift+Y", yesNoCancel, {{Qt::Key_Y, Qt::ShiftModifier}}, kIdYes},
            {"Alt+N still", yesNo, {{Qt::Key_N, Qt::AltModifier}}, kIdNo},
            {"C is no button of Yes/No", yesNo, {{Qt::Key_C}, {Qt::Key_X}, {Qt::Key_Y}}, kIdYes},
            {"Ctrl+N is no answer", yesNo, {{Qt::Key_N, Qt::ControlModifier}, {Qt::Key_Escape}}, kIdNo},
            {"O in OK/Cancel", okCancel, {{Qt::Key_O}}, kIdOk},
            {"C in OK/Cancel", okCancel, {{Qt::Key_C}}, kIdCancel},
            {"Enter is still button 1", yesNoCancel, {{Qt::Key_Return}}, kIdYes},
            {"Escape is Cancel where there is one", yesNoCancel, {{Qt::Key_Escape}}, kIdCancel},
            {"Escape is No in Yes/No", yesNo, {{Qt::Key_Escape}}, kIdNo},
        };
        for (const Case& c : cases) {
            UiScript script;
            bool stayedOpen = true;
            script.then([] { return UiScript::messageBox() != nullptr; }, [&] {
                QDialog* box = UiScript::messageBox();
                // Written as i + 1 < size, so the last key is left for the press after the loop.
                // Each case needs at least one key, because back() is called without a test.
                for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) {
                    press(box, c.keys[i].key, c.keys[i].modifiers);
                    // Both conditions are needed: a box still on the screen could already hold a
                    // result, and a result of 0 alone would not show that it is still open. One
                    // failure sticks for the rest of the case.
                    stayedOpen = stayedOpen && box->isVisible() && box->result() == 0;
                }
                press(box, c.keys.back().key, c.keys.back().modifiers);
            });
            // The call comes back only when the script's last key has closed the box, so the flags
            // are read after it.
            QCOMPARE(c.ask(), c.expected);
            QVERIFY2(stayedOpen, c.name);
            QVERIFY2(script.finished(), c.name);
        }
    }

    void fileDialogLabelsMoveTheFocus() {
        // The picture is made first so that Save As has something to save.
        QVERIFY(image().Create(40, 30, true, nullptr, 0, 0));
        struct Case {
            int command;
            const char* dialog;
        };
        for (const Case c : {Case{kCmdOpen, "openFileDialog"}, Case{kCmdSaveAs, "saveFileDialog"}}) {
            UiScript script;
            QStringList letters;
            QStringList reached;
            script.onDialog(c.dialog, [&](QDialog* d) {
                letters = dialogLetters(d);
                // The order of the keys is the order of the names compared below: D, T, N.
                for (Qt::Key key : {Qt::Key_D, Qt::Key_T, Qt::Key_N}) {
                    press(d, key, Qt::AltModifier);
                    // If nothing has the focus an empty name is noted, which keeps the list at
                    // three entries and makes the comparison fail instead of crashing.
                    reached << (d->focusWidget() ? d->focusWidget()->objectName() : QString());
                }
                ctl<QPushButton>(d, 2)->click();
            });
            trigger(c.command);
            QVERIFY2(script.finished(), c.dialog);
            // An exact list also rules out sharing, as a letter used twice would appear twice.
            // Alt+H is expected among the letters, though the loop does not press it.
            QCOMPARE(letters, QStringList({"Alt+D", "Alt+H", "Alt+N", "Alt+T"}));
            // The folders, the type list, the name box.
            QCOMPARE(reached, QStringList({"ctl1121", "ctl1136", "ctl1152"}));
        }
    }

    void tableDialogLabelsMoveTheFocus() {
        // New... asks for a size: "&Width:" and "&Height:" lead to their edit boxes.
        UiScript script;
        QStringList reached;
        QStringList letters;
        script.onDialog("dlg36", [&](QDialog* d) {
            letters = dialogLetters(d);
            // Height goes first, so W then has to bring the focus back from ctl102 and cannot
            // simply find it on ctl101 already.
            for (Qt::Key key : {Qt::Key_H, Qt::Key_W}) {
                press(d, key, Qt::AltModifier);
                reached << (d->focusWidget() ? d->focusWidget()->objectName() : QString());
            }
            ctl<QPushButton>(d, 2)->click();
        });
        trigger(kCmdNew);
        QVERIFY(script.finished());
        QCOMPARE(reached, QStringList({"ctl102", "ctl101"}));
        // The call returns how many entries it removed; 0 means that no letter came twice.
        QCOMPARE(letters.removeDuplicates(), 0);
    }

    void noTwoControlsOfADialogShareALetter() {
        QVERIFY(image().Create(40, 30, true, nullptr, 0, 0));
        // Add Text goes last: its cancel leaves a detached area that the next commands ask about.
        const int commands[] = {kCmdNew, kCmdMultipleOpen, kCmdResize, kCmdRedimension, kCmdGamma,
                                kCmdColorBalance, kCmdContrast, kCmdHsv, kCmdYCbCr, kCmdInteractiveRgb,
                                kCmdExpEnhance, kCmdLogEnhance, kCmdSineHEnhance, kCmdColorDepth, kCmdImageFilters,
                                kCmdInterface, kCmdQuantizing, kCmdJpegIo, kCmdSlideshow, kCmdPrinterOptions,
                                kCmdContactSheet, kCmdMemory, kCmdBackgroundColor, kCmdAbout, kCmdAddText};
        QStringList shared;
        for (int command : commands) {
            UiScript script;
            // A message box does not count, so a question that comes up before the dialog is not
            // mistaken for it.
            script.then([] { return QApplication::activeModalWidget() && !UiScript::messageBox(); }, [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                // A failure here leaves only this lambda, not the test, and the dialog is then not
                // rejected.
                QVERIFY(d);
                const QStringList letters = dialogLetters(d);
                // Only neighbours are compared, which is enough in a sorted list: Alt+C, Alt+C,
                // Alt+N notes Alt+C once.
                for (qsizetype i = 1; i < letters.size(); ++i)
                    if (letters[i] == letters[i - 1])
                        shared << d->objectName() + " " + letters[i];
                d->reject();
            });
            trigger(command);
            QVERIFY2(script.finished(), qPrintable(QStringLiteral("cmd%1 showed no dialog").arg(command)));
        }
        // The clashes of all the dialogs are gathered before this comparison, so one failure names
        // every one of them.
        QCOMPARE(shared, QStringList());
    }

    void noTwoItemsOfAMenuShareALetter() {
        QStringList shared, letterless;
        // The lambda calls itself for submenus, so it needs a named std::function that it can
        // capture by reference.
        std::function<void(const QString&, const QList<QAction*>&)> walk = [&](const QString& where,
                                                                                const QList<QAction*>& items) {
            // Made anew for each menu: the same letter may serve in two different menus, but not
            // twice in one.
            QStringList seen;
            for (QAction* a : items) {
                if (a->isSeparator())
                    continue;
                // The shortcut behind the tab is cut off, so "&Copy\tCtrl+C" is judged as "&Copy".
                const QString text = a->text().section('\t', 0, 0);
                const QString letter = QKeySequence::mnemonic(text).toString();
                if (letter.isEmpty())
                    letterless << where + " " + text;
                else if (seen.contains(letter))
                    shared << where + " " + text;
                // An item without a letter adds an empty string here, which does no harm because
                // empty letters are caught before the list is searched.
                seen << letter;
                if (a->menu())
                    walk(text, a->menu()->actions());
            }
        };
        walk("menu bar", window().menuBar()->actions());
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(", ")));
        QVERIFY2(letterless.isEmpty(), qPrintable(letterless.join(", ")));
        // The letters people know stay where they were.
        for (const auto& [number, text] : {std::pair{kCmdExit, "E&xit"}, {kCmdOpen, "&Open..."}, {kCmdSave, "&Save"}})
            QCOMPARE(command(number)->text().section('\t', 0, 0), QString(text));
    }

    void slidersAreTabStopsAndTakeTheKeys() {
        QVERIFY(image().Create(40, 30, true, nullptr, 0, 0));
        // The picture was made directly and not opened through the window, so the menu state is
        // brought up to date by hand before commands are triggered.
        window().refreshMenuState();
        struct Case {
            int command;
            int bar;  // the slider or scroll bar
        };
        // Colour Balance's sliders, Contrast's, the JPEG quality and the print scales.
        for (const Case c : {Case{kCmdColorBalance, 102}, Case{kCmdContrast, 101}, Case{kCmdJpegIo, 104},
                             Case{kCmdPrinterOptions, 103}}) {
            UiScript script;
            bool tabbed = false;
            QList<int> values, expected;
            script.then([] { return QApplication::activeModalWidget() && !UiScript::messageBox(); }, [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                // Looked up by the common base class, as the control may be a slider or a scroll
                // bar.
                auto* bar = ctl<QAbstractSlider>(d, c.bar);
                // The limit of 40 ends the search when the bar is no tab stop; otherwise Tab would
                // go round the dialog for ever.
                for (int i = 0; i < 40 && !tabbed; ++i) {
                    press(d, Qt::Key_Tab);
                    tabbed = d->focusWidget() == bar;
                }
                if (tabbed) {
                    // The expected values come from the bar's own range. With 0 to 100 and a page
                    // of 10 the keys must give 0, 1, 11, 100, 99 and 89: PageDown raises the
                    // value, PageUp lowers it.
                    const int low = bar->minimum(), high = bar->maximum(), page = bar->pageStep();
                    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Left,
                                        Qt::Key_PageUp}) {
                        press(d, key);
                        values << bar->value();
                    }
                    expected = {low, low + 1, low + 1 + page, high, high - 1, high - 1 - page};
                }
                // Done whether or not the bar was reached, so that the modal dialog closes and the
                // test can report the failure.
                d->reject();
            });
            trigger(c.command);
            QTRY_VERIFY2(script.finished(), qPrintable(QStringLiteral("cmd%1").arg(c.command)));
            // This has to come before the comparison: if Tab missed the bar, both lists are empty
            // and would pass as equal.
            QVERIFY2(tabbed, qPrintable(QStringLiteral("cmd%1: Tab never reached ctl%2").arg(c.command).arg(c.bar)));
            QCOMPARE(values, expected);
        }
    }

    void narrowWindowShowsEveryTitleAsItsLetter() {
        // With automatic sizing off, the widths set below are the test's own and not the
        // picture's.
        settings().setAutoResize(0);
        QMenuBar* bar = window().menuBar();
        auto titles = [bar] {
            QStringList t;
            for (QAction* a : bar->actions())
                t << a->text();
            return t;
        };
        // Every title lies inside the bar, none behind the extension button.
        auto allInSight = [bar] {
            // An empty rectangle counts as out of sight too, since a title that has no place in
            // the bar may report one.
            for (QAction* a : bar->actions())
                if (!bar->rect().contains(bar->actionGeometry(a)) || bar->actionGeometry(a).isEmpty())
                    return false;
            // QMenuBar shows this button when titles do not fit; it may exist and be hidden, which
            // is fine.
            auto* extension = bar->findChild<QToolButton*>();
            return !extension || !extension->isVisible();
        };
        const QStringList full = {"&File", "&Edit", "&Retouch", "&Options", "&Help"};
        const QStringList letters = {"&F", "&E", "&R", "&O", "&H"};

        // The widths are taken from fullMenuWidth, not fixed in pixels, so the test holds with
        // other fonts: 40 more leaves room for the full titles, 10 less does not.
        window().resize(window().fullMenuWidth() + 40, 300);
        QTRY_COMPARE(titles(), full);
        QVERIFY(allInSight());

        window().resize(window().fullMenuWidth() - 10, 300);
        QTRY_COMPARE(titles(), letters);
        QVERIFY(allInSight());

        // Far too narrow: the window stops at the one-letter titles.
        window().resize(20, 300);
        QTRY_COMPARE(window().width(), window().minimumWidth());
        // The lower bound keeps room for the short titles; the upper one makes sure that the full
        // titles do not hold the window wide.
        QVERIFY(window().minimumWidth() >= bar->sizeHint().width());
        QVERIFY(window().minimumWidth() < window().fullMenuWidth());
        QCOMPARE(titles(), letters);
        QVERIFY(allInSight());
        // The letters still open their menus.
        QTest::keyClick(&window(), Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(bar->activeAction() && bar->activeAction()->text() == "&R");
        // The menu is closed first and then the bar is left, so that no open menu is in the way of
        // the last resize.
        QTest::keyClick(bar->activeAction()->menu(), Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);

        // Widening again proves that the full titles come back and were not lost when they were
        // shortened.
        window().resize(window().fullMenuWidth() + 40, 300);
        QTRY_COMPARE(titles(), full);
        QVERIFY(allInSight());
    }
};

VUZAD_DESKTOP_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
