// Every dialog and message box of the program, opened as the user opens it, in the font the
// platform gives: no text cut, no control over another, no letter underlined twice, and a
// Help button that leads to the dialog's own page, which names each of its buttons.

#include <QCheckBox>
#include <QFile>
#include <QMimeData>
#include <QTextDocument>
#include <QUrl>

#include "desktop_support.h"
#include "dialog_checks.h"
#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "multi/run_state.h"
#include "platform/qt/qt_text_rasterizer.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "services/messages.h"
#include "shell/help_topics.h"

namespace {
// Null both when nothing is modal and when the modal widget is no QDialog, so callers that go on
// to use the result run only from steps that have already seen a dialog open.
QDialog* modalDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }
// messageBox() goes by the name prefix "dlg6", so a dialog named dlg60 counts as a message box
// here. That is why the contact-sheet preview is awaited by its full name and not through
// checkCommand().
bool plainDialogOpen() { return modalDialog() && !UiScript::messageBox(); }
}  // namespace

// Each data row gathers faults and dialog names over a whole tour of the program and judges them
// at the end, so one run reports every bad dialog instead of stopping at the first.
class DialogLayoutTest : public DesktopTest {
    Q_OBJECT

    QtTextRasterizer fonts_;
    QStringList faults_;
    // One entry per check() call, repeats included; its size shows that no dialog was skipped.
    QStringList seen_;
    // Read while the test object is built, which main() does after making the QApplication.
    // cleanup() puts it back after a row has changed the font.
    const QFont font_ = QApplication::font();

    void check(QDialog* d) {
        faults_ << dialog_checks::allFaults(d);
        const QString name = d->objectName().isEmpty() ? QString("dialog") : d->objectName();
        seen_ << name;
        // Its Help button leads to a page of its own, not to the contents.
        if (auto* help = ctl<QPushButton>(d, 998); help && help->isVisibleTo(d)) {
            int asked = 0;
            // The hook holds a reference to a local variable, so it has to be taken out again
            // before check() returns.
            setHelpHook([&asked](int context) { asked = context; });
            help->click();
            setHelpHook({});
            if (helpPageFor(asked) == kHelpContentsPage) {
                faults_ << QStringLiteral("%1 help context %2 has no page").arg(name).arg(asked);
                return;
            }
            // The page names every button the dialog shows, as the button reads.
            QFile page(":/help/" + QString::fromStdString(helpPageFor(asked)));
            page.open(QIODevice::ReadOnly);
            // The document drops the markup and decodes the entities, so labels are compared with
            // the text a reader sees.
            QTextDocument text;
            text.setHtml(QString::fromUtf8(page.readAll()));
            const QString plain = text.toPlainText();
            for (QPushButton* button : d->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
                // Strips what a page would not repeat: "&Load..." becomes "Load..." and then
                // "Load". A button showing only an arrow ends up empty and is passed over below.
                const QString label = dialog_checks::shownText(button->text(), true)
                                          .remove(QRegularExpression("\\.\\.\\.|<--|-->"))
                                          .trimmed();
                if (button->isVisibleTo(d) && !label.isEmpty() && !plain.contains(label, Qt::CaseInsensitive))
                    faults_ << QStringLiteral("%1 help page %2 does not name \"%3\"").arg(name).arg(asked).arg(label);
            }
        }
    }
    // Runs the command; the first plain dialog it opens is checked and cancelled, after the
    // steps given for its own inner dialogs.
    void checkCommand(int command, const std::function<void(UiScript&)>& inner = {}) {
        UiScript script;
        // The step must be queued before the trigger, which may not return until the dialog
        // closes; the script's timer goes on inside that nested loop. The step is off the list
        // before it acts, so steps added by inner come next. With inner given, those steps must
        // also close the outer dialog.
        script.then(plainDialogOpen, [this, &script, inner] {
            QDialog* d = modalDialog();
            check(d);
            if (inner)
                inner(script);
            else
                d->reject();
        });
        trigger(command);
        // Fails with the command's number when a step is still waiting, for instance because the
        // expected dialog never opened.
        QTRY_VERIFY2(script.finished(), qPrintable(QStringLiteral("cmd%1").arg(command)));
    }

private slots:
    void init() {
        QVERIFY(startWindow([this](ProgramState& program) {
            // The rasterizer belongs to the test object, so it outlives the program state that
            // points to it.
            program.textRasterizer = &fonts_;
            program.colorMapper.InitColorMapper();
        }));
    }
    // Runs after each data row. Without the clearing, names from one row would add to the count of
    // the next.
    void cleanup() {
        stopWindow();
        QApplication::setFont(font_);
        faults_.clear();
        seen_.clear();
    }

    void everyDialogShowsItsTextsWhole_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::newRow("platform's own") << QString() << 0;
        QTest::newRow("DejaVu Sans 10") << QString("DejaVu Sans") << 10;
        QTest::newRow("DejaVu Sans 11") << QString("DejaVu Sans") << 11;
        QTest::newRow("DejaVu Serif 10") << QString("DejaVu Serif") << 10;
        QTest::newRow("Nimbus Sans 12") << QString("Nimbus Sans") << 12;
        QTest::newRow("DejaVu Sans 13") << QString("DejaVu Sans") << 13;
        QTest::newRow("URW Gothic 10") << QString("URW Gothic") << 10;
        QTest::newRow("Nimbus Sans Narrow 11") << QString("Nimbus Sans Narrow") << 11;
        QTest::newRow("DejaVu Sans Mono 10") << QString("DejaVu Sans Mono") << 10;
    }
    void everyDialogShowsItsTextsWhole() {
        QFETCH(QString, family);
        QFETCH(int, points);
        // An empty family keeps the platform's font, and points is then ignored. The font is set
        // before any of the dialogs is made.
        if (!family.isEmpty())
            QApplication::setFont(QFont(family, points));
        QVERIFY(image().Create(40, 30, true, nullptr, 0, 0));
        // Add Text goes last: its cancel leaves a detached area that later commands ask about.
        for (int command : {kCmdNew, kCmdOpen, kCmdSaveAs, kCmdMultipleOpen, kCmdPrint, kCmdResize,
                            kCmdRedimension, kCmdGamma, kCmdColorBalance, kCmdContrast, kCmdHsv, kCmdYCbCr,
                            kCmdExpEnhance, kCmdLogEnhance, kCmdSineHEnhance, kCmdColorDepth, kCmdInterface,
                            kCmdQuantizing, kCmdJpegIo, kCmdSlideshow, kCmdPrinterOptions, kCmdMemory,
                            kCmdBackgroundColor, kCmdAbout, kCmdDeviceCaps})
            checkCommand(command);

        // Dialogs opened from dialogs: the function editor, the filter's rename box, the
        // contact sheet's colour picker.
        checkCommand(kCmdInteractiveRgb, [this](UiScript& s) {
            QDialog* panel = modalDialog();
            // Clicked only when unchecked, since a click on a checked box would switch it off.
            auto* use = ctl<QCheckBox>(panel, 111);
            if (!use->isChecked())
                use->click();
            // Both steps are queued before the click that opens dlg49. onDialog() looks at the
            // topmost modal widget only, so the dlg48 step waits until dlg49 has gone.
            s.onDialog("dlg49", [this](QDialog* d) { check(d), d->reject(); });
            s.onDialog("dlg48", [](QDialog* d) { d->reject(); });
            ctl<QPushButton>(panel, 110)->click();
        });
        checkCommand(kCmdImageFilters, [this](UiScript& s) {
            s.onDialog("dlg53", [this](QDialog* d) { check(d), d->reject(); });
            s.onDialog("dlg52", [](QDialog* d) { d->reject(); });
            ctl<QPushButton>(modalDialog(), 107)->click();
        });
        checkCommand(kCmdContactSheet, [this](UiScript& s) {
            s.onDialog("dlg51", [this](QDialog* d) { check(d), d->reject(); });
            s.onDialog("dlg57", [](QDialog* d) { d->reject(); });
            ctl<QPushButton>(modalDialog(), 132)->click();
        });
        checkCommand(kCmdAddText);

        // What the opened file holds.
        writeTwoColorBmp(file("shown.bmp").toStdString(), 32, 24, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(file("shown.bmp")));
        checkCommand(kCmdImageInformation);

        // A palette picture for the palette entry picker.
        program_->selection.undefine();
        QVERIFY(image().CreateFilled(40, 30, false, nullptr, 0, 0));
        // The picture was replaced behind the window's back, so the command states have to be
        // brought up to date by hand.
        window().refreshMenuState();
        checkCommand(kCmdPaletteEntry);

        // The contact-sheet preview of a dropped run.
        writeTwoColorBmp(file("one.bmp").toStdString(), 64, 48, 0xFF0000, 0x0000FF);
        settings().setDropTo(kRunContactSheet);
        UiScript run;
        // Order matters: the message box is answered first, then the preview is checked and
        // cancelled.
        run.answerBox(1);
        run.onDialog("dlg60", [this](QDialog* d) { check(d), d->reject(); });
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file("one.bmp")), QUrl::fromLocalFile(file("one.bmp"))});
        const QPoint at(window().width() / 2, window().height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &dropped);
        // The script can be finished while the run is still active, so both are awaited before the
        // test goes on.
        QTRY_VERIFY_WITH_TIMEOUT(run.finished() && !program_->run.isRunActive(), 20000);

        // 25 commands in the list, two dialogs each for the three nested cases, then Add Text,
        // Image Information, the palette entry and the preview: 25 + 6 + 4 = 35. A dialog added to
        // the tour changes this number.
        QCOMPARE(seen_.size(), 35);
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join('\n')));
    }

    // The boxes are built but never shown. The checks still work, because they ask whether a
    // control would be visible within its dialog.
    void messageBoxesShowLongTextsAndPathsWhole() {
        const QString path = "/home/someone/Pictures/holidays-2026/a-rather-long-folder-name/and_another_one/"
                             "the-picture-with-a-long-name.jpg";
        const QString texts[] = {
            "Short.",
            "Image was changed, do you wish to save it?",
            "Cannot open " + path,
            path,
            "Corrupt or truncated PNG file " + path + ": the file ends inside its image data, after "
                                                      "the header and the palette were read.",
        };
        QStringList faults;
        // Four styles, the last without an icon, with five texts each make 20 boxes.
        for (int style : {kMbIconQuestion | kMbYesNoCancel, kMbIconExclamation | kMbOk,
                          kMbIconAsterisk | kMbOkCancel, kMbOk | 0}) {
            for (const QString& text : texts) {
                MessageBoxDialog box(&window(), text, "Vuzad Azi", style);
                const QString caseName = box.objectName() + ": " + text.left(20);
                for (const QString& fault : dialog_checks::allFaults(&box))
                    faults << caseName + ": " + fault;
                // A long name is broken only after a folder's slash, never inside a word.
                const QString shown = box.findChild<QLabel*>("ctl102")->text();
                // With the line breaks taken out the text must be unchanged, so wrapping may only
                // insert breaks, never replace a space or drop a letter.
                QCOMPARE(QString(shown).remove('\n'), text);
                // Looks at the character before each break: "/home/\nsomeone" passes, "some\none"
                // fails. Testing at > 0 first keeps the index from going below zero when the text
                // starts with a break.
                for (qsizetype at = shown.indexOf('\n'); at >= 0; at = shown.indexOf('\n', at + 1))
                    QVERIFY2(at > 0 && (shown[at - 1] == '/' || shown[at - 1] == ' '), qPrintable(caseName));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

VUZAD_DESKTOP_TEST_MAIN(DialogLayoutTest)
#include "dialog_layout_test.moc"
