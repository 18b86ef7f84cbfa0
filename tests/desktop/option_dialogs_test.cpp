// Color Depth and Quantizing Options (dialog 38) and Jpeg I/O Options (dialog 40) driven
// through their controls: presets from the options, the custom count's refusals, the image
// reduced with an undo as the headless --apply reduces it, and the options written back.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "core/image_lock.h"
#include "desktop_support.h"
#include "platform/qt/desktop_host.h"
#include "platform/qt/dialogs/scroll_slider.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

namespace {
// Works for push buttons, radio buttons and check boxes alike, since all derive from
// QAbstractButton. A click on a disabled button does nothing, so a test has to enable a control
// before it clicks it.
void click(QDialog* d, int n) { ctl<QAbstractButton>(d, n)->click(); }
}  // namespace

// Opens the option dialogs by their menu commands and works their controls by number, then checks
// the settings, the picture or the dialog's place. Each test queues what to do in the dialog in a
// UiScript, triggers the command and waits for the script to finish before it reads any result.
// Where a dialog is taken through both buttons, Cancel (2) comes before OK (1), so that it is seen
// to leave the stored values alone before OK changes them. Every test gets its own window from
// init, with the settings then set to values the checks can tell apart.
class OptionDialogsTest : public DesktopTest {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    // The headless program reduces the picture to 64 colours first. The dialog then refuses five
    // bad counts, accepts 64 and must arrive at the same pixels; undo must bring back the original
    // ones.
    void colorDepthRefusesBadCountsThenReducesAsTheHeadlessRunDoes() {
        const QString source = file("in.bmp"), headless = file("out.bmp");
        writeTwoColorBmp(source.toStdString(), 30, 20, 0xC08040, 0x2060A0);
        QProcess run;
        run.start(QStringLiteral(VUZAD_BINARY_DIR "/vuzad-azi"),
                  {"--convert", source, headless, "--defaults", "--apply", "colors=64"});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);

        QVERIFY(openDirect(source));
        // Copied before the reduction, as the measure for the undo at the end.
        const std::vector<std::uint8_t> before = pixelBytes(program_->mainImage);
        UiScript script;
        QStringList said;
        QString text;
        script.onDialog("dlg38", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Color Depth"));
            QVERIFY(!ctl<QRadioButton>(d, 101)->isEnabled());  // a true-colour image must become a palette one
            QVERIFY(ctl<QRadioButton>(d, 102)->isChecked());
            QVERIFY(ctl<QRadioButton>(d, 105)->isChecked());
            // The count field belongs to the custom choice (103). It is off while a fixed count is
            // selected and comes on with the click below.
            QVERIFY(!ctl<QLineEdit>(d, 104)->isEnabled());
            click(d, 103);
            QVERIFY(ctl<QLineEdit>(d, 104)->isEnabled());
            // 300 is above the range and 15 just below it; the others are no number, an empty
            // field and a negative one. All five must give the same message and leave the dialog
            // open.
            for (const char* bad : {"300", "15", "abc", "", "-20"}) {
                ctl<QLineEdit>(d, 104)->setText(bad);
                // The answer is queued before the click, because the click does not return until
                // the box is closed.
                script.answerBox(1, &text);
                click(d, 1);  // the box runs inside this click
                said << text;
                QVERIFY(d->isVisible());
            }
            ctl<QLineEdit>(d, 104)->setText("64");
            click(d, 1);
        });
        trigger(kCmdColorDepth);
        QTRY_VERIFY(script.finished());
        QCOMPARE(said, QStringList(5, QString("Use an integer between 16 and 256.")));
        // A reference to the program's picture, so the checks after the undo look at the restored
        // one.
        DIBImage& image = program_->mainImage;
        QVERIFY(!image.IsTrueColor());
        QVERIFY(pixelBytes(image) == bmpPixels(headless.toStdString()));
        QVERIFY(window().files().changed);
        trigger(kCmdUndo);
        QVERIFY(image.IsTrueColor());
        QVERIFY(pixelBytes(image) == before);

        // A palette image may go back to true colour; the field stays off for the fixed counts.
        const QString palette = file("pal.bmp");
        writeFourBitBmp(palette.toStdString(), 8, 8);
        QVERIFY(window().fileCommands().openNamedFile(palette.toStdString()));
        script.onDialog("dlg38", [&](QDialog* d) {
            // The state is noted, the dialog closed and the check made last. A failed QVERIFY
            // leaves the lambda at once, and before the click it would leave the dialog open.
            const bool offered = ctl<QRadioButton>(d, 101)->isEnabled() && ctl<QRadioButton>(d, 101)->isChecked();
            click(d, 2);
            QVERIFY(offered);
        });
        trigger(kCmdColorDepth);
        QTRY_VERIFY(script.finished());
    }

    // The same dialog 38, opened for the reading options. It is cancelled, then confirmed, then
    // opened again to see the stored values come back.
    void quantizingOptionsAreWrittenBackOnOkOnly() {
        settings().setNeedQuantizeRead(0);
        settings().setNColorsCreatePal(100);
        UiScript script;
        script.onDialog("dlg38", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Quantizing Options"));
            QVERIFY(ctl<QRadioButton>(d, 101)->isChecked());
            // The system palette choice (106) is off while true colour is selected. Palette (102)
            // therefore has to be clicked first, or the click on 106 would have no effect.
            QVERIFY(!ctl<QRadioButton>(d, 106)->isEnabled());
            click(d, 102);
            click(d, 106);
            click(d, 2);
        });
        trigger(kCmdQuantizing);
        QTRY_VERIFY(script.finished());
        QCOMPARE(settings().NeedQuantizeRead(), 0);
        QCOMPARE(settings().UseSysPalette(), 0);

        script.onDialog("dlg38", [&](QDialog* d) {
            click(d, 102);
            click(d, 106);
            ctl<QCheckBox>(d, 108)->setChecked(false);
            click(d, 1);
        });
        trigger(kCmdQuantizing);
        QTRY_VERIFY(script.finished());
        QCOMPARE(settings().NeedQuantizeRead(), 1);
        QCOMPARE(settings().UseSysPalette(), 1);
        // The system palette brings its own count of 16, which replaces the 100 set at the start.
        QCOMPARE(settings().NColorsCreatePal(), 16);
        QCOMPARE(settings().UseDithering(), 0);

        // Reopened: the custom count of the options comes back in the field.
        settings().setUseSysPalette(0);
        // With the system palette off, 100 is none of the fixed counts, so the dialog has to
        // select the custom choice and show the number.
        settings().setNColorsCreatePal(100);
        script.onDialog("dlg38", [&](QDialog* d) {
            QVERIFY(ctl<QRadioButton>(d, 103)->isChecked());
            QCOMPARE(ctl<QLineEdit>(d, 104)->text(), QString("100"));
            click(d, 101);
            click(d, 1);
        });
        trigger(kCmdQuantizing);
        QTRY_VERIFY(script.finished());
        QCOMPARE(settings().NeedQuantizeRead(), 0);
        QCOMPARE(settings().NColorsCreatePal(), 100);  // true colour leaves the count alone
    }

    // Normal and Preview each have their own reading options, while the quality is shared. One
    // pass changes both setups and a single OK stores them together.
    void jpegOptionsKeepBothSetups() {
        settings().setJpegDecompressionSetup(kJpegNormal);
        settings().setLoadJpegGS(kJpegNormal, 0);
        settings().setJpegDenom(kJpegPreview, 2);
        settings().setJpegQuality(75);
        UiScript script;
        script.onDialog("dlg40", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Jpeg I/O Options (Normal mode)"));
            QCOMPARE(ctl<QLabel>(d, 103)->text(), QString("75"));
            auto* quality = ctl<SliderBar>(d, 104);
            // Page Down raises the quality, here by 5 from 75 to 80, and End goes to the upper
            // limit of 95.
            QTest::keyClick(quality, Qt::Key_PageDown);
            QCOMPARE(ctl<QLabel>(d, 103)->text(), QString("80"));
            QTest::keyClick(quality, Qt::Key_End);
            QCOMPARE(ctl<QLabel>(d, 103)->text(), QString("95"));
            ctl<QCheckBox>(d, 101)->setChecked(true);
            click(d, 110);
            // Switches the dialog to the Preview setup. The grey-scale box ticked a moment ago
            // must now be clear and the denominator 2 selected, which shows that the values of the
            // two setups are not mixed.
            click(d, 106);
            QCOMPARE(d->windowTitle(), QString("Jpeg I/O Options (Preview mode)"));
            QCOMPARE(ctl<QPushButton>(d, 106)->text(), QString("S&witch to Normal setup"));
            QVERIFY(!ctl<QCheckBox>(d, 101)->isChecked());
            QVERIFY(ctl<QRadioButton>(d, 131)->isChecked());
            click(d, 137);
            click(d, 1);
        });
        trigger(kCmdJpegIo);
        QTRY_VERIFY(script.finished());
        QCOMPARE(settings().LoadJpegGS(kJpegNormal), 1);
        QCOMPARE(settings().JpegDCTType(kJpegNormal), 2);
        QCOMPARE(settings().JpegDenom(kJpegPreview), 8);
        QCOMPARE(settings().JpegQuality(), 95);
        QCOMPARE(settings().JpegDecompressionSetup(), int(kJpegPreview));  // the setup shown at OK

        script.onDialog("dlg40", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Jpeg I/O Options (Preview mode)"));
            // Switching alone stores nothing: after Cancel the setup is still Preview.
            click(d, 106);
            click(d, 2);
        });
        trigger(kCmdJpegIo);
        QTRY_VERIFY(script.finished());
        QCOMPARE(settings().JpegDecompressionSetup(), int(kJpegPreview));
    }

    // Each at the big dialogs' place, and again there the next time (the place does not creep).
    void bigDialogsOpenAtTheBigDialogPlace() {
        // A picture is created and the menu state refreshed, so that the Color Depth command has
        // something to work on.
        QVERIFY(image().Create(40, 30, true, nullptr, 0, 0));
        window().refreshMenuState();
        // The place of the ordinary dialogs is set to other numbers, so a dialog that used it
        // would be found at 10,20 and fail.
        settings().setDlgX(10), settings().setDlgY(20);
        settings().setBigDlgX(50), settings().setBigDlgY(60);
        for (const auto& [command, name] : {std::pair{kCmdColorDepth, "dlg38"}, {kCmdQuantizing, "dlg38"},
                                            {kCmdJpegIo, "dlg40"}, {kCmdInterface, "dlg59"}}) {
            UiScript script;
            QPoint offset;
            script.onDialog(name, [&](QDialog* d) {
                // Measured from frame to frame, so the title bars do not enter into it. The place
                // is used again for each of the four openings; a shift on closing would show in
                // the next one.
                offset = d->frameGeometry().topLeft() - window().frameGeometry().topLeft();
                d->reject();
            });
            trigger(command);
            QTRY_VERIFY(script.finished());
            QVERIFY2(offset == QPoint(50, 60), qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(offset.x()).arg(offset.y())));
        }
    }

    void jpegOptionsTurnByExifOrientation() {
        QCOMPARE(settings().JpegExifRotate(), 1);  // on by default
        UiScript script;
        // The two rectangles are copied inside the dialog, because its controls may be gone when
        // they are compared.
        QRect older, box;  // button 1, the check box
        script.onDialog("dlg40", [&](QDialog* d) {
            auto* turn = ctl<QCheckBox>(d, 111);
            QVERIFY(turn && turn->isChecked());
            QCOMPARE(turn->text(), QString("&Turn by EXIF orientation"));
            // Clear of every other control (inside the reading options' frame), inside the dialog,
            // above the OK row.
            for (QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w != turn && w->isVisible() && !qobject_cast<QGroupBox*>(w))
                    QVERIFY2(!w->geometry().intersects(turn->geometry()), qPrintable(w->objectName()));
            older = ctl<QPushButton>(d, 1)->geometry();
            box = turn->geometry();
            QVERIFY(d->rect().contains(box));
            turn->setChecked(false);
            click(d, 1);
        });
        trigger(kCmdJpegIo);
        QTRY_VERIFY(script.finished());
        QVERIFY2(box.bottom() < older.top(), "the check box is not above the OK row");
        QCOMPARE(settings().JpegExifRotate(), 0);

        // Shown as stored; Cancel keeps the option, OK with the box ticked turns it on again.
        for (int button : {2, 1}) {
            script.onDialog("dlg40", [&](QDialog* d) {
                QVERIFY(!ctl<QCheckBox>(d, 111)->isChecked());
                click(d, 111);
                click(d, button);
            });
            trigger(kCmdJpegIo);
            QTRY_VERIFY(script.finished());
            QCOMPARE(settings().JpegExifRotate(), button == 1 ? 1 : 0);
        }
    }

    // The three choices of what saves keep, each shown as stored and stored by OK.
    void jpegOptionsKeepMetadata() {
        QCOMPARE(settings().KeepMetadata(), 1);  // kept by default
        // Indexed by the stored value: 0 is control 113, 1 is 112 and 2 is 114.
        const int controls[3] = {113, 112, 114};
        // Starting from the default 1, this order changes the value in every round. The dialog
        // opens with 1, 2 and 0 stored in turn, so each choice is checked both as shown and as
        // stored.
        for (int keep : {2, 0, 1}) {
            UiScript script;
            script.onDialog("dlg40", [&](QDialog* d) {
                for (int c : controls) {
                    auto* radio = ctl<QRadioButton>(d, c);
                    QVERIFY(radio && d->rect().contains(radio->geometry()));
                    QCOMPARE(radio->isChecked(), c == controls[settings().KeepMetadata()]);
                }
                click(d, controls[keep]);
                click(d, 1);
            });
            trigger(kCmdJpegIo);
            QTRY_VERIFY(script.finished());
            QCOMPARE(settings().KeepMetadata(), keep);
        }
    }
};

VUZAD_DESKTOP_TEST_MAIN(OptionDialogsTest)
#include "option_dialogs_test.moc"
