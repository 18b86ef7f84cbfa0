// Help pages by context number, the help window's links, back and find, and the option
// dialogs driven by their control numbers.

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <set>

#include "desktop_support.h"
#include "multi/run_state.h"
#include "platform/qt/desktop_host.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "services/settings.h"
#include "shell/help_topics.h"
#include "shell/ui/help_window.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

// Checks that the help pages match the program's dialogs, menus and keys, and that the option
// dialogs store what is chosen in them. QtTest calls init before a test, which opens a main
// window, and cleanup after it. Help is tested by asking for a page and reading which one the
// browser then holds. Dialogs are worked through a UiScript, whose handler has to be registered
// before the command is dispatched, because it runs while the dialog is open. Values a handler
// reads are kept in local variables and compared once the dialog has closed.
class OptionsHelpTest : public DesktopTest {
    Q_OBJECT

    HelpWindow& help() { return window_->programHelp().window(); }
    // Takes only the last part of the source URL: qrc:/help/76.html gives 76.html, so the
    // comparisons need not name the resource folder.
    QString shownPage() { return help().browser()->source().fileName(); }

    // Every help context number written in the program's sources (all dialogs of all parts),
    // handed to helpContext or given in a dialog's form.
    static std::set<int> contextsInSources() {
        // A set, so a number used by several dialogs is tested once.
        std::set<int> numbers;
        // Matches a literal number in a call, as in helpContext(76), and in an assignment, as in
        // .helpContext = 76, and captures its digits. A context passed through a constant or a
        // variable is not matched; its page is tested only if helpTopics() lists it.
        const QRegularExpression call("(?:helpContext\\(|\\.helpContext\\s*=)\\s*(\\d+)\\b");
        QDirIterator it(VUZAD_SOURCE_DIR, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The tests have to be left out because this file itself asks for context 4242, which
            // has no page of its own.
            if (path.contains("/build") || path.contains("/tests/"))
                continue;
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            auto matches = call.globalMatch(QString::fromUtf8(f.readAll()));
            while (matches.hasNext())
                numbers.insert(matches.next().captured(1).toInt());
        }
        return numbers;
    }

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    void everyContextOpensItsOwnPage() {
        std::set<int> numbers = contextsInSources();
        // Guards the scan itself. If the pattern or the source folder stopped matching, the loop
        // below would still pass on the listed topics alone.
        QVERIFY2(numbers.count(76) && numbers.count(66) && numbers.count(68), "the option dialogs ask for help");
        // Adds the pages listed as topics, so that one no dialog asks for is opened too.
        for (const HelpTopic& t : helpTopics())
            numbers.insert(t.context);
        for (int n : numbers) {
            helpContext(n);
            QCOMPARE(shownPage(), QStringLiteral("%1.html").arg(n));
            QTextBrowser* b = help().browser();
            // Counts the characters of the rendered text without markup, so a page holding little
            // more than a heading fails.
            QVERIFY2(b->toPlainText().size() > 200, qPrintable(QStringLiteral("page %1 is nearly empty").arg(n)));
            QVERIFY(help().isVisible());
        }
    }

    // The keys page names every key of the main window, and each menu's page every item of it.
    void keysAndMenuPagesNameWhatTheProgramHas() {
        // Renders the page before searching it, so tags and entities do not get in the way:
        // &amp;amp; in the source compares as a plain ampersand. A page that cannot be opened
        // gives an empty text, and the names looked for in it are then reported as missing.
        auto pageText = [](const QString& page) {
            QFile f(":/help/" + page);
            f.open(QIODevice::ReadOnly);
            QTextDocument text;
            text.setHtml(QString::fromUtf8(f.readAll()));
            return text.toPlainText();
        };
        // Gaps are collected and reported together, so one run names them all.
        QStringList missing;
        const QString keys = pageText("keys.html");
        for (const Accelerator& a : accelerators()) {
            // The table and the page spell these keys differently: Ctrl+PgDown is looked for as
            // Ctrl+Page Down. The arrow rule after it compares the whole name, so only a bare Up,
            // Down, Left or Right counts as an arrow key.
            QString key = QString::fromUtf8(a.key).replace("PgUp", "Page Up").replace("PgDown", "Page Down");
            if (QStringList{"Up", "Down", "Left", "Right"}.contains(key))
                key = "Arrow keys";
            if (!keys.contains(key))
                missing << "keys: " + key;
        }
        for (QAction* title : window().menuBar()->actions()) {
            // The page's name comes from the menu's title: &Options becomes options and leads to
            // menu-options.html. Renaming a menu therefore means renaming its page.
            const QString menu = title->text().remove('&').toLower();
            const QString page = pageText("menu-" + menu + ".html");
            for (QAction* item : title->menu()->actions()) {
                // Reduces an item to its bare words: the shortcut after the tab, the mnemonic
                // mark, the dots and the exclamation mark go, so a text like &Open...(tab)Ctrl+O
                // is looked for as Open.
                const QString label = item->text().section('\t', 0, 0).remove('&').remove("...").remove('!');
                if (!item->isSeparator() && !page.contains(label, Qt::CaseInsensitive))
                    missing << menu + ": " + label;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        // When the options are stored, as Save all and the exit do.
        const QString options = pageText("menu-options.html");
        QVERIFY(options.contains("Save all stores") && !options.contains("stored in rarovu.ini when the program ends"));
    }

    void unknownContextAndF1ShowTheContents() {
        helpContext(4242);
        QCOMPARE(shownPage(), QString("contents.html"));
        // Leaves the contents page first. It is already shown at this point, so without this step
        // the check would pass even if the command did nothing. The same holds for the second call
        // below.
        helpContext(76);
        window_->dispatch(kCmdHelp);
        QCOMPARE(shownPage(), QString("contents.html"));
        helpContext(76);
        window_->dispatch(kCmdContents);
        QCOMPARE(shownPage(), QString("contents.html"));
    }

    void contentsLinksLeadToPagesAndBackReturns() {
        window_->programHelp().showContents();
        QTextBrowser* b = help().browser();
        const QString html = b->toHtml();
        // Takes only links that end in .html, so one with a fragment after the name is neither
        // checked nor counted.
        const QRegularExpression link("href=\"([^\"]+\\.html)\"");
        auto matches = link.globalMatch(html);
        int links = 0;
        while (matches.hasNext()) {
            const QString page = matches.next().captured(1);
            QVERIFY2(QFile::exists(":/help/" + page), qPrintable(page));
            ++links;
        }
        // A lower bound: the contents may link to more pages than there are topics, and a page
        // linked twice counts twice.
        QVERIFY(links >= int(helpTopics().size()));
        // Stands in for a click on a link. setSource also records the page in the browser's
        // history, which backward() needs in order to return to the contents.
        b->setSource(QUrl("qrc:/help/68.html"));
        QCOMPARE(shownPage(), QString("68.html"));
        b->backward();
        QCOMPARE(shownPage(), QString("contents.html"));

        helpContext(76);
        QVERIFY(help().find("scroll bars"));
        // A hit has to be left selected in the browser, not merely reported by the return value.
        QVERIFY(b->textCursor().hasSelection());
        QVERIFY(!help().find("no such words anywhere"));
    }

    void fileDialogHelpOpensItsPage() {
        QString page;
        UiScript script;
        script.onDialog("openFileDialog", [&](QDialog* d) {
            d->findChild<QPushButton*>("ctl998")->click();
            // Read while the file dialog is still open, which shows that its help comes up without
            // closing it first.
            page = shownPage();
            d->findChild<QPushButton*>("ctl2")->click();
        });
        window_->dispatch(kCmdOpen);
        QVERIFY(script.finished());
        QCOMPARE(page, QString("9.html"));
    }

    void interfaceRadioActsAtOnceAndCancelPutsItBack() {
        Settings& s = program_->settings;
        s.setPosMode(kCmdPosSame);
        // A known place near the top left, so that a jump to the bottom right is sure to change
        // the position.
        window_->move(40, 40);
        const QPoint before = window_->pos();
        QPoint during;
        int modeDuring = 0;
        UiScript script;
        script.onDialog("dlg59", [&](QDialog* d) {
            QVERIFY(ctl<QRadioButton>(d, kCmdPosSame)->isChecked());
            ctl<QRadioButton>(d, kCmdPosBottomRight)->click();
            // The mode and the position are noted before Cancel, which sets the mode back.
            modeDuring = s.PosMode();
            during = window_->pos();
            d->findChild<QRadioButton*>("ctl104")->click();
            d->findChild<QCheckBox*>("ctl188")->click();  // not applied on Cancel
            d->findChild<QPushButton*>("ctl2")->click();
        });
        window_->dispatch(kCmdInterface);
        QVERIFY(script.finished());
        QCOMPARE(modeDuring, int(kCmdPosBottomRight));
        QVERIFY(during != before);  // moved to the bottom right at once
        QCOMPARE(int(s.PosMode()), int(kCmdPosSame));
        // This test sets neither of these two options, so 101 and 1 are the values they had at the
        // start. The clicks on 104 and 188 must leave no trace after Cancel.
        QCOMPARE(int(s.ResizeOnLoad()), 101);
        QCOMPARE(int(s.ShowSBars()), 1);
    }

    void interfaceOkAppliesTheBoxes() {
        Settings& s = program_->settings;
        QString helpPage;
        QWidget* helpOwner = nullptr;
        UiScript script;
        script.onDialog("dlg59", [&](QDialog* d) {
            d->findChild<QCheckBox*>("ctl188")->click();
            ctl<QCheckBox>(d, kCtlEnableUndo)->click();
            ctl<QRadioButton>(d, kCtlDropPrinter)->click();
            // Help from inside the dialog: a window the modal dialog does not block.
            d->findChild<QPushButton*>("ctl998")->click();
            helpPage = shownPage();
            // The parent is compared here, while the dialog exists. Afterwards the pointer is only
            // tested against null and is not followed.
            helpOwner = help().parentWidget() == d ? d : nullptr;
            d->findChild<QPushButton*>("ctl1")->click();
        });
        window_->dispatch(kCmdInterface);
        QVERIFY(script.finished());
        QCOMPARE(int(s.ShowSBars()), 0);
        QCOMPARE(int(s.EnableUndo()), 0);
        QCOMPARE(int(s.DropTo()), int(kRunPrinter));
        QCOMPARE(helpPage, QString("76.html"));
        QVERIFY(helpOwner != nullptr);
        // The dialog has gone; the help window stays, a window of its own again.
        QVERIFY(help().parentWidget() == nullptr);
        QVERIFY(help().isVisible());
    }

    // The two rows cover both radio buttons and both repairs of the folder: an empty one is stored
    // as ./ and /var/tmp gets its final slash. Button 102 stores 1 for the temporary files, 101
    // stores 0.
    void memoryOptionsStoreTheFolder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("useTmp");
        QTest::newRow("empty") << "" << 102 << "./" << 1;
        QTest::newRow("no final slash") << "/var/tmp" << 101 << "/var/tmp/" << 0;
    }
    void memoryOptionsStoreTheFolder() {
        QFETCH(QString, typed);
        QFETCH(int, button);
        QFETCH(QString, stored);
        QFETCH(int, useTmp);
        UiScript script;
        script.onDialog("dlg55", [&](QDialog* d) {
            d->findChild<QLineEdit*>("ctl103")->setText(typed);
            ctl<QRadioButton>(d, button)->click();
            d->findChild<QPushButton*>("ctl1")->click();
        });
        window_->dispatch(kCmdMemory);
        QVERIFY(script.finished());
        QCOMPARE(QString::fromStdString(program_->settings.TmpPath()), stored);
        QCOMPARE(int(program_->settings.UseTmpFiles()), useTmp);
    }

    // Run as on an older display (--display), the box shows that display.
    void deviceCapsFollowTheEmulatedDisplay_data() {
        // The display class travels as an int, a type the test table knows without being
        // registered, and is cast back when the program state is built.
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("bits");
        QTest::addColumn<QString>("paletteDevice");
        QTest::addColumn<QString>("entries");
        QTest::newRow("palette") << int(DisplayClass::Palette) << "8" << "YES" << "256";
        QTest::newRow("sixteen") << int(DisplayClass::SixteenColour) << "4" << "NO" << "-----";
    }
    void deviceCapsFollowTheEmulatedDisplay() {
        QFETCH(int, display);
        QFETCH(QString, bits);
        QFETCH(QString, paletteDevice);
        QFETCH(QString, entries);
        // The display class is given when the program state is constructed, so the window opened
        // by init has to go and a new one is built. QtTest calls cleanup again after the test, for
        // the new window.
        cleanup();
        auto host = std::make_unique<DesktopHost>(MessageBoxDialog::runAlone);
        // The plain pointer has to be taken before the move in the next statement, which leaves
        // host empty.
        host_ = host.get();
        program_ = std::make_unique<ProgramState>(std::move(host), DisplayClass(display));
        window_ = std::make_unique<MainWindow>(*program_);
        host_->setMainWindow(window_.get());
        window_->finishStarting();
        window_->show();
        QStringList shown;
        UiScript script;
        script.onDialog("dlg39", [&](QDialog* d) {
            // The order of the numbers is the order of the expected list: bits, palette device,
            // entries.
            for (int n : {104, 107, 108})
                shown << ctl<QLabel>(d, n)->text();
            d->reject();
        });
        window_->dispatch(kCmdDeviceCaps);
        QVERIFY(script.finished());
        QCOMPARE(shown, QStringList({bits, paletteDevice, entries}));
    }

    void deviceCapsShowTheScreenAndAboutCloses() {
        QString width, palette;
        UiScript script;
        script.onDialog("dlg39", [&](QDialog* d) {
            width = d->findChild<QLabel*>("ctl102")->text();
            palette = d->findChild<QLabel*>("ctl107")->text();
            d->findChild<QPushButton*>("ctl1")->click();
        });
        bool aboutSeen = false;
        // Two commands follow, so the handlers are registered in the order in which their dialogs
        // open.
        script.onDialog("dlg30", [&](QDialog* d) {
            aboutSeen = true;
            d->close();
        });
        window_->dispatch(kCmdDeviceCaps);
        window_->dispatch(kCmdAbout);
        QVERIFY(script.finished());
        // Fixed values: the test holds only where the reported screen is 1024 wide and has no
        // palette.
        QCOMPARE(width, QString("1024"));
        QCOMPARE(palette, QString("NO"));
        QVERIFY(aboutSeen);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included here,
// after the class definition.
VUZAD_DESKTOP_TEST_MAIN(OptionsHelpTest)
#include "options_help_test.moc"
