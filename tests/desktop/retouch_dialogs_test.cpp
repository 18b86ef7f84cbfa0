// The colour adjustment dialogs driven through their controls: the slider's keys and drags,
// previews on Exec or on release, Cancel putting the image back byte for byte, OK keeping it
// with an undo, the gamma lock, and the same results as the headless --apply of the same values.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <set>

#include "core/image_lock.h"
#include "desktop_support.h"
#include "platform/qt/desktop_host.h"
#include "platform/qt/dialogs/scroll_slider.h"
#include "platform/qt/qt_text_rasterizer.h"
#include "retouch/ui/adjust_dialog.h"
#include "retouch/ui/color_pickers.h"
#include <QTextBrowser>

#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/help_window.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"
#include "shell/ui/selection_view.h"

namespace {
// A 24-bit bitmap with every pixel different, so each adjustment shows in it.
void writeGradientBmp(const std::string& path, int w, int h) {
    // Each channel is cut to eight bits before it is shifted, so an overflowing sum wraps within
    // its own channel and does not spill into the next. Pixel (1, 0) gives red 53, green 91 and
    // blue 37, which is 0x355B25.
    const auto gradient = [](int x, int y) {
        const std::uint32_t red = std::uint8_t(x * 13 + y * 71 + 40), green = std::uint8_t(x * 91 + y * 53);
        return red << 16 | green << 8 | std::uint8_t(x * 37 + y * 11);
    };
    BitmapFixture{.width = w, .height = h, .bits = 24, .rows = trueColorRows(w, h, gradient)}.writeTo(path);
}

std::vector<std::uint8_t> colorBytes(DIBImage& image) {
    // The lock is held while the table is read, and the bytes are returned as a copy, so callers
    // can compare them after the image has changed. An entry takes four bytes with green at offset
    // 1 and red at offset 2: the red of entry 5 is byte 5 * 4 + 2 = 22.
    ImageLock lock(image);
    const auto* colors = reinterpret_cast<const std::uint8_t*>(image.ColorsPtr());
    return std::vector<std::uint8_t>(colors, colors + 4 * image.NumColors());
}

ScrollSlider* sliderOf(QDialog* d, int number) {
    // The ScrollSlider is looked for among the children of the numbered bar. It keeps the position
    // the dialog works with, while the bar is the widget that receives keys and mouse.
    return ctl<SliderBar>(d, number)->findChild<ScrollSlider*>();
}

// Drags the thumb of a slider to a value and lets it go, as the mouse would.
void dragTo(QDialog* d, int number, int value) {
    // Marking the slider as down makes Qt treat the new position as a drag of the thumb. The mouse
    // release has to be sent separately, because setSliderDown only changes the slider's state and
    // delivers no mouse event. Both together count as one release, which sliderKeysStepsAndRelease
    // checks and the preview counts rely on.
    auto* bar = ctl<SliderBar>(d, number);
    bar->setSliderDown(true);
    bar->setSliderPosition(value);
    bar->setSliderDown(false);
    QTest::mouseRelease(bar, Qt::LeftButton);
}

// QAbstractButton::click() does nothing on a disabled button, so a test that depends on a button's
// state checks isEnabled() itself.
void click(QDialog* d, int number) { ctl<QPushButton>(d, number)->click(); }
}  // namespace

// The tests write a bitmap, open it, keep a copy of its bytes and then work a dialog from a
// UiScript handler that is registered before the command is triggered. In the adjustment dialogs
// 101 to 103 are the sliders, 24 is Exec, 1 is OK and 2 is Cancel. Comparisons made inside a
// handler see the preview, those after the script the final image. Several tests also run the
// vuzad-azi program on the same source file and compare bytes, so that program has to be built
// first.
class RetouchDialogsTest : public DesktopTest {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    void sliderKeysStepsAndRelease() {
        // The slider alone: the main window and its toolbar would keep the activation.
        closeWindow();
        QDialog d;
        auto* bar = new SliderBar(&d);
        auto* label = new QLabel(&d);
        // Declared after the dialog and so destroyed before it, while the bar and the label, which
        // the dialog owns, still exist.
        ScrollSlider slider(bar, label);
        // The range is -10 to 20, the start 0 and the page step 8. The expected values below
        // follow from these four numbers.
        slider.SliderInit(-10, 20, 0, 8);
        QCOMPARE(label->text(), QString("0"));
        d.show();
        int moves = 0, releases = 0;
        connect(&slider, &ScrollSlider::moved, [&] { ++moves; });
        connect(&slider, &ScrollSlider::released, [&] { ++releases; });
        // The steps build on each other, so their order matters: 0 goes to 1, then 9, 8, 0 and 20.
        // Right at 20 and Page Up at -10 have to stay at the limit.
        const struct {
            Qt::Key key;
            int expected;
        } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_PageDown, 9}, {Qt::Key_Left, 8}, {Qt::Key_PageUp, 0},
                     {Qt::Key_End, 20}, {Qt::Key_Right, 20}, {Qt::Key_Home, -10}, {Qt::Key_PageUp, -10}};
        for (const auto& s : steps) {
            QTest::keyClick(bar, s.key);
            QCOMPARE(slider.position(), s.expected);
            QCOMPARE(bar->value(), s.expected);
            QCOMPARE(label->text(), QString::number(s.expected));
        }
        QCOMPARE(releases, int(std::size(steps)));  // each key let go is an end of scroll
        // Six of the eight keys change the value. The two pressed against a limit need not report
        // a move, so the check asks for at least six, while releases are counted exactly.
        QVERIFY(moves >= 6);
        // A drag follows the thumb and previews only when let go.
        releases = 0;
        bar->setSliderDown(true);
        bar->setSliderPosition(13);
        QCOMPARE(label->text(), QString("13"));
        QCOMPARE(releases, 0);
        bar->setSliderDown(false);
        QTest::mouseRelease(bar, Qt::LeftButton);
        QCOMPARE(releases, 1);
        QCOMPARE(slider.position(), 13);
    }

    // Each dialog with its values gives the image the headless --apply gives.
    void dialogsEqualTheHeadlessApply_data() {
        // A row's values go to the sliders 101, 102 and 103 in that order, and the last column
        // gives the headless program the same numbers. In the locked row only the first slider is
        // dragged to 55, yet the headless side needs 55 three times, because the lock carries the
        // value to the other two. Several commands share dlg31 or dlg44, so the command column
        // tells them apart.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("apply");
        QTest::newRow("gamma") << int(kCmdGamma) << "dlg43" << QList<int>{-30, 40, 120} << false << "gamma=-30,40,120";
        QTest::newRow("gamma locked") << int(kCmdGamma) << "dlg43" << QList<int>{55} << true << "gamma=55,55,55";
        QTest::newRow("balance") << int(kCmdColorBalance) << "dlg31" << QList<int>{30, -40, 255} << false << "balance=30,-40,255";
        QTest::newRow("hsv") << int(kCmdHsv) << "dlg31" << QList<int>{20, -30, 40} << false << "hsv=20,-30,40";
        QTest::newRow("ycbcr") << int(kCmdYCbCr) << "dlg31" << QList<int>{10, -20, 30} << false << "ycbcr=10,-20,30";
        QTest::newRow("contrast") << int(kCmdContrast) << "dlg44" << QList<int>{20} << false << "contrast=20";
        QTest::newRow("contrast down") << int(kCmdContrast) << "dlg44" << QList<int>{-32} << false << "contrast=-32";
        QTest::newRow("sineh") << int(kCmdSineHEnhance) << "dlg44" << QList<int>{40} << false << "sineh=40";
        QTest::newRow("log") << int(kCmdLogEnhance) << "dlg44" << QList<int>{100} << false << "log=100";
        QTest::newRow("exp") << int(kCmdExpEnhance) << "dlg44" << QList<int>{3} << false << "exp=3";
    }
    void dialogsEqualTheHeadlessApply() {
        QFETCH(int, command);
        QFETCH(QString, dialog);
        QFETCH(QList<int>, values);
        QFETCH(bool, lock);
        QFETCH(QString, apply);
        const QString source = file("in.bmp"), headless = file("out.bmp");
        writeGradientBmp(source.toStdString(), 37, 23);

        QProcess run;
        run.start(QStringLiteral(VUZAD_BINARY_DIR "/vuzad-azi"),
                  {"--convert", source, headless, "--defaults", "--apply", apply});
        // Waits up to a minute. The result is also false when the program cannot be started, so a
        // program that was not built fails here and not in the pixel comparison.
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);

        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        UiScript script;
        int previews = -1;
        script.onDialog(dialog, [&](QDialog* d) {
            // Only a dialog with the lock box enters this branch. The box is clicked only when its
            // state differs from the wanted one, since a click toggles it and would otherwise turn
            // a correct state around.
            if (auto* box = d->findChild<QCheckBox*>("ctl111"))
                if (box->isChecked() != lock)
                    box->click();
            for (int i = 0; i < values.size(); ++i)
                dragTo(d, 101 + i, values[i]);
            // Exec is pressed only where the releases have not previewed already. In the locked
            // row the drag has drawn its preview, and Exec on top would raise the count to two.
            if (auto* exec = d->findChild<QPushButton*>("ctl24"); exec && !lock)
                exec->click();
            // Read before OK, while the dialog is still open. The cast is unchecked, so a dialog
            // named in the table has to be an AdjustDialog.
            previews = static_cast<AdjustDialog*>(d)->previews();
            click(d, 1);
        });
        trigger(command);
        QVERIFY(script.finished());
        QCOMPARE(previews, 1);  // drags wait for Exec, but the one-slider and locked releases preview
        // Rules out values that have no effect: if neither side changed the image, the comparison
        // with the headless result would pass without proving anything.
        QVERIFY(pixelBytes(image()) != before);
        QVERIFY(pixelBytes(image()) == bmpPixels(headless.toStdString()));
        QVERIFY(window().files().changed);
        QVERIFY(image().HasUndo());
        // One undo has to bring back the opened image, so the preview and OK together may leave
        // only a single step.
        trigger(kCmdUndo);
        QVERIFY(pixelBytes(image()) == before);
    }

    void cancelRestoresTheImageByteForByte() {
        const QString source = file("in.bmp");
        writeGradientBmp(source.toStdString(), 41, 19);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        // The image is not opened again between the commands. Each round starts from what the
        // previous Cancel left, and all of them are compared with the one copy taken at the start.
        for (int command : {kCmdGamma, kCmdColorBalance, kCmdHsv, kCmdYCbCr, kCmdContrast}) {
            UiScript script;
            std::vector<std::uint8_t> during;
            const QString name = command == kCmdGamma ? "dlg43" : command == kCmdContrast ? "dlg44" : "dlg31";
            script.onDialog(name, [&](QDialog* d) {
                dragTo(d, 101, command == kCmdContrast ? 30 : 60);
                // Dialogs with Exec preview twice with different values, so Cancel has to return
                // to the image from before the dialog and not just to the one before the last
                // preview. The contrast dialog has previewed on the release of its slider.
                if (d->findChild<QPushButton*>("ctl24")) {
                    click(d, 24);
                    dragTo(d, 101, -50);
                    click(d, 24);
                }
                during = pixelBytes(image());
                click(d, 2);
            });
            trigger(command);
            QVERIFY(script.finished());
            // Shows that there was something to put back. Without it a dialog that never previewed
            // would pass the Cancel check.
            QVERIFY2(during != before, qPrintable(QString::number(command)));
            QVERIFY2(pixelBytes(image()) == before, qPrintable(QString::number(command)));
            QVERIFY(!window().files().changed);
            QVERIFY(!image().HasUndo());
        }
    }

    void threeSlidersPreviewOnExecOnly() {
        const QString source = file("in.bmp");
        writeGradientBmp(source.toStdString(), 16, 16);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        UiScript script;
        // The image is compared inside the handler, because Cancel at its end would hide whether
        // the drag or Exec had changed it.
        script.onDialog("dlg31", [&](QDialog* d) {
            dragTo(d, 101, 100);
            QVERIFY(pixelBytes(image()) == before);  // a true-colour image waits for Exec
            QVERIFY(d->findChild<QPushButton*>("ctl24")->isEnabled());
            click(d, 24);
            QVERIFY(pixelBytes(image()) != before);
            click(d, 2);
        });
        trigger(kCmdColorBalance);
        QVERIFY(script.finished());
    }

    void gammaLockFollowsAndIsWrittenBack() {
        const QString source = file("in.bmp");
        writeGradientBmp(source.toStdString(), 16, 16);
        QVERIFY(openDirect(source));
        // Sets the lock off explicitly, so the test does not depend on the value the settings
        // start with.
        program_->settings.setLockRGBGamma(0);
        UiScript script;
        script.onDialog("dlg43", [&](QDialog* d) {
            auto* lock = d->findChild<QCheckBox*>("ctl111");
            QVERIFY(!lock->isChecked());
            QCOMPARE(lock->text(), QString("&Lock RGB Scrollbars"));
            dragTo(d, 101, 40);
            QCOMPARE(sliderOf(d, 102)->position(), 0);
            lock->click();  // turning on brings 2 and 3 to slider 1
            // The setting is written by the click itself and not by OK, so it is read while the
            // dialog is open.
            QCOMPARE(program_->settings.LockRGBGamma(), 1);
            QCOMPARE(sliderOf(d, 102)->position(), 40);
            QCOMPARE(sliderOf(d, 103)->position(), 40);
            QCOMPARE(d->findChild<QLabel*>("ctl106")->text(), QString("40"));
            // The key goes to slider 3 and the check looks at slider 1, which shows that under the
            // lock the first slider follows too: 40 plus a page of 8 is 48.
            QTest::keyClick(d->findChild<SliderBar*>("ctl103"), Qt::Key_PageDown);
            QCOMPARE(sliderOf(d, 101)->position(), 48);
            // The drag made before the lock was on waits for Exec and turning the lock on draws
            // nothing, so the key's release accounts for the one preview.
            QCOMPARE(static_cast<AdjustDialog*>(d)->previews(), 1);  // locked: the release previews
            lock->click();
            // Turning the lock off is also stored at once, before Cancel closes the dialog.
            QCOMPARE(program_->settings.LockRGBGamma(), 0);
            click(d, 2);
        });
        trigger(kCmdGamma);
        QVERIFY(script.finished());
    }

    void paletteImagesChangeOnlyTheirColoursOnRelease() {
        const QString source = file("pal.bmp");
        writeFourBitBmp(source.toStdString(), 20, 10);
        QVERIFY(openDirect(source));
        QVERIFY(!image().IsTrueColor());
        // In a palette image the pixels are indices into the colour table. Both are kept, so the
        // test can show that the adjustment rewrites the table and leaves the indices alone.
        const std::vector<std::uint8_t> pixels = pixelBytes(image()), colors = colorBytes(image());
        UiScript script;
        script.onDialog("dlg31", [&](QDialog* d) {
            // The button is present but disabled for a palette image, where letting go of the
            // slider does its work.
            QVERIFY(!d->findChild<QPushButton*>("ctl24")->isEnabled());
            dragTo(d, 103, 77);  // the release previews a palette image
            QVERIFY(colorBytes(image()) != colors);
            click(d, 1);
        });
        trigger(kCmdColorBalance);
        QVERIFY(script.finished());
        QVERIFY(pixelBytes(image()) == pixels);
        QVERIFY(colorBytes(image()) != colors);
        trigger(kCmdUndo);
        QVERIFY(colorBytes(image()) == colors);
    }

    void filterPanelExecMatchesTheHeadlessFilter() {
        const QString source = file("in.bmp"), headless = file("out.bmp");
        writeGradientBmp(source.toStdString(), 21, 17);
        QProcess run;
        // The 3 is the same zero-based number as the row selected in the panel's list below; both
        // have to change together.
        run.start(QStringLiteral(VUZAD_BINARY_DIR "/vuzad-azi"), {"--convert", source, headless, "--defaults", "--apply", "filter=3"});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        UiScript script;
        std::vector<std::uint8_t> once;
        script.onDialog("dlg52", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Image Filter Control Pannel"));
            auto* list = d->findChild<QListWidget*>("ctl110");
            QCOMPARE(list->count(), 20);
            list->setCurrentRow(3);
            // Checks that choosing a row loads that filter's weights into the edit fields. Without
            // this, Exec could run with the numbers of another filter.
            QCOMPARE(d->findChild<QLineEdit*>("ctl212")->text(), QString("32"));
            click(d, 24);
            once = pixelBytes(image());
            click(d, 24);  // each run reads the saved copy
            QVERIFY(pixelBytes(image()) == once);
            click(d, 1);
        });
        trigger(kCmdImageFilters);
        QVERIFY(script.finished());
        // Compares the image as it was after the first Exec. The second run gave the same bytes,
        // so this also speaks for the image at OK.
        QVERIFY(once == bmpPixels(headless.toStdString()));
        QVERIFY(once != before);
        QVERIFY(window().files().changed);
        // The chosen row is kept in the program state and outlives the dialog.
        QCOMPARE(program_->currentFilter, 3);
        trigger(kCmdUndo);
        QVERIFY(pixelBytes(image()) == before);
    }

    void filterPanelEditsFlagsRenameAndDefaults() {
        const QString source = file("in.bmp");
        writeGradientBmp(source.toStdString(), 12, 12);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        Settings& settings = program_->settings;
        UiScript script;
        script.onDialog("dlg52", [&](QDialog* d) {
            // Looks the field up again on each call, so the checks below read what it shows at
            // that moment.
            auto edit = [d](int n) { return ctl<QLineEdit>(d, n); };
            d->findChild<QListWidget*>("ctl110")->setCurrentRow(0);  // Smooth
            edit(200)->setText("300");    // out of range: the stored weight comes back
            edit(109)->setText("0");      // no division by 0
            edit(108)->setText("40");
            edit(201)->setText("x");
            d->findChild<QCheckBox*>("ctl104")->click();  // green off
            d->findChild<QCheckBox*>("ctl105")->click();  // blue off
            // By the end of Exec the rejected entries have been replaced by the stored numbers:
            // 300 by 0, the divisor 0 by 13 and x by 0. The accepted bias 40 and the switched-off
            // green are in the settings already, before OK.
            click(d, 24);
            QCOMPARE(edit(200)->text(), QString("0"));
            QCOMPARE(edit(109)->text(), QString("13"));
            QCOMPARE(edit(201)->text(), QString("0"));
            QCOMPARE(settings.filter(0).bias, 40);
            QCOMPARE(settings.filter(0).green, 0);
            const std::vector<std::uint8_t> after = pixelBytes(image());
            bool redChanged = false;
            // Pixels are stored as blue, green, red, so index 2 of each three bytes is red. A row
            // of 12 pixels takes 36 bytes, a multiple of four, so no row padding shifts this
            // count. Another width would need a new look at it.
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (i % 3 != 2 && after[i] != before[i])
                    QFAIL("a channel that is off changed");
                redChanged |= i % 3 == 2 && after[i] != before[i];
            }
            // Shows that the filter ran at all; with no change anywhere the check on the two other
            // channels would pass as well.
            QVERIFY(redChanged);

            // The rename dialog opens from a click made inside the outer handler, so it needs a
            // script of its own, registered before that click.
            UiScript inner;
            inner.onDialog("dlg53", [&](QDialog* r) {
                QCOMPARE(r->findChild<QLabel*>("ctl101")->text(), QString("Smooth"));
                auto* as = r->findChild<QLineEdit*>("ctl102");
                as->setText("");
                click(r, 1);  // refused while empty
                // The dialog has to stay open on an empty name, otherwise the second entry below
                // would have nothing to go to.
                QVERIFY(r->isVisible());
                as->setText("Twenty characters xx");
                click(r, 1);
            });
            click(d, 107);
            QVERIFY(inner.finished());
            // The typed name has 20 characters and only the first 14 are kept. The list has to
            // show the shortened name as well, not the typed one.
            QCOMPARE(settings.filter(0).name, std::string("Twenty charact"));
            QCOMPARE(d->findChild<QListWidget*>("ctl110")->item(0)->text(), QString("Twenty charact"));

            QString asked;
            // Answers the question with button 1 and stores its text in asked. It is registered
            // first, because the question comes up during the next click.
            inner.answerBox(1, &asked);
            click(d, 106);
            QCOMPARE(asked, QString("Replace the initial 9 filter specifications with defaults?"));
            // The defaults undo both the new name and the bias of 40 set above, in the settings
            // and in the open panel's field.
            QCOMPARE(settings.filter(0).name, std::string("Smooth"));
            QCOMPARE(settings.filter(0).bias, 0);
            QCOMPARE(edit(108)->text(), QString("0"));
            click(d, 2);
        });
        trigger(kCmdImageFilters);
        QVERIFY(script.finished());
        QVERIFY(pixelBytes(image()) == before);  // Cancel puts the image back
        QVERIFY(!image().HasUndo());
    }

    void paletteEntryRecoloursLiveAndCancelPutsItBack() {
        const QString source = file("pal.bmp");
        writeFourBitBmp(source.toStdString(), 20, 10);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> pixels = pixelBytes(image()), colors = colorBytes(image());
        // Cancel goes first because it puts the colours back. The OK round then starts from the
        // same table, so the copies taken above and the expected 85 hold for both rounds.
        for (int button : {2, 1}) {
            UiScript script;
            std::vector<std::uint8_t> during;
            script.onDialog("dlg50", [&](QDialog* d) {
                QWidget* grid = d->findChild<QWidget*>("ctl120");
                // The grid has 16 columns, so entry 5 begins at five sixteenths of its width, and
                // 4 pixels more lands inside the cell: x is 54 for a grid 160 wide. The point is
                // mapped to the dialog because the click is sent to the dialog and not to the
                // grid.
                const QPoint cell = grid->mapTo(d, QPoint(5 * grid->width() / 16 + 4, 4));  // entry 5
                QTest::mouseClick(d, Qt::LeftButton, {}, cell);
                // A click where the image has no entry must leave the earlier choice alone; the
                // index checked next is still 5.
                QTest::mouseClick(d, Qt::LeftButton, {}, grid->mapTo(d, QPoint(4, grid->height() / 2)));  // no colour there
                QCOMPARE(static_cast<PaletteEntryDialog*>(d)->index(), 5);
                click(d, 1);
            });
            // The second dialog opens after the entry has been accepted with OK, hence two
            // handlers in this order.
            script.onDialog("dlg51", [&](QDialog* d) {
                // The red value of entry 5 is 5 * 0x11 = 85, which shows that the colour dialog
                // starts from the entry that was clicked.
                QCOMPARE(d->findChild<QLabel*>("ctl104")->text(), QString::number(5 * 0x11));
                auto* red = d->findChild<SliderBar*>("ctl101");
                red->setSliderDown(true);
                red->setSliderPosition(250);  // recolours while dragging
                // Taken with the thumb still down, so the new colour has to be in the table before
                // the release.
                during = colorBytes(image());
                red->setSliderDown(false);
                click(d, button);
            });
            trigger(kCmdPaletteEntry);
            QVERIFY(script.finished());
            QCOMPARE(int(during[5 * 4 + 2]), 250);
            // Only the dragged channel may change; the green of the same entry keeps its value.
            QCOMPARE(during[5 * 4 + 1], colors[5 * 4 + 1]);
            QVERIFY(pixelBytes(image()) == pixels);
            if (button == 2) {
                QVERIFY(colorBytes(image()) == colors);
                QVERIFY(!window().files().changed);
            } else {
                QCOMPARE(int(colorBytes(image())[5 * 4 + 2]), 250);
                QVERIFY(window().files().changed);
                QVERIFY(!image().HasUndo());  // the palette entry keeps no undo of its own
            }
        }
    }

    void backgroundColourIsTheFillAndTheOption() {
        const QString source = file("in.bmp");
        writeGradientBmp(source.toStdString(), 8, 8);
        QVERIFY(openDirect(source));
        // White as the start fixes the slider positions: the keys below then lead to 247 for green
        // and 0 for blue.
        program_->settings.setBackgroundColor(0xFFFFFF);
        program_->settings.setDlgX(30);
        program_->settings.setDlgY(40);
        UiScript script;
        script.onDialog("dlg51", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Select 24-bit Color"));
            // The stored dialog position is an offset from the main window's top left corner, so
            // the check subtracts that corner and works wherever the window stands.
            QCOMPARE(d->frameGeometry().topLeft() - window().frameGeometry().topLeft(), QPoint(30, 40));
            QTest::keyClick(d->findChild<SliderBar*>("ctl102"), Qt::Key_PageUp);  // green 255 - 8
            QTest::keyClick(d->findChild<SliderBar*>("ctl103"), Qt::Key_Home);    // blue 0
            QCOMPARE(d->findChild<QLabel*>("ctl105")->text(), QString("247"));
            click(d, 1);
        });
        trigger(kCmdBackgroundColor);
        QVERIFY(script.finished());
        // Red stays 0xFF, green 247 is 0xF7 and blue is 0, in the order red, green, blue. The
        // colour has to reach both the open image's fill and the stored option.
        QCOMPARE(image().FillColor(), std::uint32_t(0xFFF700));
        QCOMPARE(program_->settings.CBackG(), 247);
        QCOMPARE(program_->settings.CBackB(), 0);
    }

    void curvesPanelFunctionMatchesTheHeadlessCurve() {
        const QString source = file("in.bmp"), headless = file("out.bmp");
        writeGradientBmp(source.toStdString(), 19, 13);
        QProcess run;
        run.start(QStringLiteral(VUZAD_BINARY_DIR "/vuzad-azi"), {"--convert", source, headless, "--defaults", "--apply", "curve=x*0.5"});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        UiScript script;
        QString error;
        script.onDialog("dlg48", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Interactive RGB Control Panel"));
            QVERIFY(d->findChild<QCheckBox*>("ctl108")->isChecked());
            QVERIFY(d->findChild<QCheckBox*>("ctl111")->isChecked());
            auto* list = d->findChild<QComboBox*>("ctl109");
            list->setCurrentIndex(2);
            // The function editor opens from the click on 110 further down, so its handler is
            // registered in a script of its own before that click.
            UiScript inner;
            inner.onDialog("dlg49", [&](QDialog* e) {
                QCOMPARE(e->findChild<QLineEdit*>("ctl113")->text(), QString("x^(1/2)"));
                e->findChild<QLineEdit*>("ctl113")->setText("1/x");
                // The answer to the error box is registered just before the click that raises it,
                // because that click does not return until the box is closed.
                inner.answerBox(1, &error);
                click(e, 1);  // refused: an error at x = 0
                QVERIFY(e->isVisible());
                // Typed with blanks but expected without them: the list entry and the stored text
                // both read x*0.5.
                e->findChild<QLineEdit*>("ctl113")->setText("x * 0.5");
                click(e, 1);
            });
            click(d, 110);
            QVERIFY(inner.finished());
            QCOMPARE(list->itemText(2), QString("x*0.5"));
            // Half of 254 is exactly 127, while 255 would give 127.5 and depend on rounding. The
            // table is filled as soon as the editor closes, before Exec.
            QCOMPARE(program_->channelTables.blue[254], 127);
            click(d, 24);
            click(d, 1);
        });
        trigger(kCmdInteractiveRgb);
        QVERIFY(script.finished());
        QCOMPARE(error, QString("Division by Zero"));
        QVERIFY(pixelBytes(image()) == bmpPixels(headless.toStdString()));
        // The edited text replaces entry 2 in the settings, and the green channel remembers that
        // entry 2 is its function.
        QCOMPARE(program_->settings.functionText(2), std::string("x*0.5"));
        QCOMPARE(program_->settings.FunctionG(), 2);
        QVERIFY(window().files().changed);
        trigger(kCmdUndo);
        QVERIFY(pixelBytes(image()) == before);
    }

    void curvesPanelDrawingUnderTheLockAndCancel() {
        const QString source = file("in.bmp");
        writeGradientBmp(source.toStdString(), 10, 10);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        UiScript script;
        script.onDialog("dlg48", [&](QDialog* d) {
            d->findChild<QRadioButton*>("ctl106")->click();  // green
            QWidget* graph = d->findChild<QWidget*>("ctl120");
            // Widget coordinates grow downwards, so a low curve value lies near the bottom. In a
            // graph 256 high this gives y = 255 - 51 = 204, which stands for the value 51, at the
            // middle of the input range.
            const QPoint middleLow(graph->width() / 2, graph->height() - 1 - (graph->height() - 1) / 5);
            QTest::mouseClick(graph, Qt::LeftButton, {}, middleLow);
            const ChannelTables& t = program_->channelTables;
            // Only green is selected, but the three tables have to stay equal under the lock.
            QVERIFY(t.red == t.green && t.green == t.blue);
            // The click aims at about 51 of 255; the bound of 60 leaves room for the size of the
            // graph's pixels.
            QVERIFY(t.green[127] <= 60 && t.green[10] <= t.green[127]);  // increasing: the left is lowered
            // Drawing replaces the function: its box is cleared and the list of functions can no
            // longer be used.
            QVERIFY(!d->findChild<QCheckBox*>("ctl111")->isChecked());
            QVERIFY(!d->findChild<QComboBox*>("ctl109")->isEnabled());
            click(d, 24);
            QVERIFY(pixelBytes(image()) != before);
            click(d, 2);
        });
        trigger(kCmdInteractiveRgb);
        QVERIFY(script.finished());
        QVERIFY(pixelBytes(image()) == before);
        QCOMPARE(program_->settings.UseFunctionG(), 0);  // the choices are kept on Cancel too
        QCOMPARE(program_->curvePanel.current, CurveChannel::Green);
    }

    // Add Text over a drawn frame: the text floats in the detached area, the main image stays as
    // it was until the dragged area is applied by a click outside, which gives the headless text
    // step's image at the final place (opaque, so the pixels under the area do not matter).
    void addTextFloatsIsDraggedAndAppliedAsTheHeadlessTextStep() {
        QtTextRasterizer fonts;
        // The program state takes a plain pointer to a local object and lives on until cleanup, so
        // the pointer is set back to null at the end, before fonts is destroyed. The two other
        // text tests do the same.
        program_->textRasterizer = &fonts;
        const QString source = file("in.bmp"), headless = file("out.bmp");
        // Large enough for the moves below: the area ends at (229, 169) and still leaves room for
        // a click outside it at (10, 200).
        writeGradientBmp(source.toStdString(), 300, 240);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        Selection& selection = program_->selection;
        // Both corners belong to the frame, so it is 119 - 20 + 1 = 100 wide and 69 - 20 + 1 = 50
        // high, the sizes the dialog's labels have to show.
        drag({20, 20}, {119, 69});
        QCOMPARE(selection.state(), SelectionState::Defined);
        UiScript script;
        QString font;
        std::vector<std::uint8_t> clean, previewed;
        script.onDialog("dlg54", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Add Text"));
            // The frame became the floating area before the dialog opened.
            QVERIFY(selection.isDetached());
            QCOMPARE(selection.frame(), (Rect{20, 20, 119, 69}));
            // The area before any text is drawn, for comparison with the preview.
            clean = pixelBytes(program_->areaImage);
            QCOMPARE(d->findChild<QLabel*>("ctl108")->text(), QString("20"));
            QCOMPARE(d->findChild<QLabel*>("ctl110")->text(), QString("20"));
            QCOMPARE(d->findChild<QLabel*>("ctl112")->text(), QString("100"));
            QCOMPARE(d->findChild<QLabel*>("ctl114")->text(), QString("50"));
            d->findChild<QPlainTextEdit*>("ctl101")->setPlainText("Hello world again");
            // The font's name is read from the list and not fixed in the test, so the headless run
            // below can be given the same one.
            font = d->findChild<QComboBox*>("ctl115")->currentText();
            d->findChild<QCheckBox*>("ctl103")->click();  // opaque
            d->findChild<QCheckBox*>("ctl117")->click();  // bold
            click(d, 24);
            // Moving the left edge from 20 to 30 has to keep the size: the right edge goes from
            // 119 to 129 along with it.
            dragTo(d, 107, 30);  // the left slider moves the floating area
            QCOMPARE(selection.frame(), (Rect{30, 20, 129, 69}));
            previewed = pixelBytes(program_->areaImage);
            click(d, 1);
        });
        trigger(kCmdAddText);
        QVERIFY(script.finished());
        QVERIFY(previewed != clean);
        QVERIFY(pixelBytes(image()) == before);  // nothing is written into the picture yet
        // OK must leave the area as last previewed. Text drawn a second time with another result
        // would show up here.
        QVERIFY(pixelBytes(program_->areaImage) == previewed);
        QVERIFY(!window().files().changed);
        QVERIFY(command(kCmdApplyArea)->isEnabled());
        QVERIFY(window().viewSelection()->timerRunning());
        // The window shows the floating area over the picture: its opaque background is black
        // where the picture is not (the bottom row of the area holds no letters).
        {
            const QImage shown = window().view()->viewport()->grab().toImage();
            QCOMPARE(shown.pixel(70, 69), qRgb(0, 0, 0));
            // The braces end this lock before the drags below go on to work with the image.
            ImageLock lock(image());
            // Point (70, 69) lies on the bottom row of the frame, which now spans 30 to 129 and 20
            // to 69; its pixel starts 210 bytes into the row. If the picture were black there too,
            // the black seen on the screen would not prove that the area is drawn over it.
            const std::uint8_t* under = image().RowPtr(69) + 3 * 70;
            QVERIFY(under[0] || under[1] || under[2]);
        }
        // OK also stores the choices in the Normal record. The headless run below is given the
        // same ones through the settings whose names begin with Normal.
        const TextAttributes& record = program_->settings.textAttributes(TextRecord::Normal);
        QCOMPARE(record.opaque, 1);
        QCOMPARE(record.bold, 1);
        QCOMPARE(QString::fromStdString(record.font), font);

        drag({50, 40}, {150, 140});  // inside the floating area: moved by (100, 100)
        QCOMPARE(selection.frame(), (Rect{130, 120, 229, 169}));
        QVERIFY(pixelBytes(image()) == before);
        drag({10, 200}, {10, 200});  // a click outside applies it
        QCOMPARE(selection.state(), SelectionState::None);
        QVERIFY(window().files().changed);

        // The headless run starts from the untouched source file and places the text directly at
        // the final rectangle, so equal bytes mean that floating and dragging left nothing behind
        // at the earlier places.
        QProcess run;
        run.start(QStringLiteral(VUZAD_BINARY_DIR "/vuzad-azi"),
                  {"--convert", source, headless, "--defaults", "--set", "NormalText=Hello world again", "--set",
                   "NormalFont=" + font, "--set", "NormalOpaque=1", "--set", "NormalBold=1", "--apply",
                   "text=130,120,229,169"});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(pixelBytes(image()) == bmpPixels(headless.toStdString()));
        // A single undo takes back the whole applied area.
        trigger(kCmdUndo);
        QVERIFY(pixelBytes(image()) == before);
        program_->textRasterizer = nullptr;
    }

    // Without a selection the text takes the top-left rectangle; Cancel keeps the drawn text
    // floating, a second Add Text asks about it first, and Undefine! drops it.
    void addTextCancelKeepsTheFloatingTextAndUndefineDropsIt() {
        QtTextRasterizer fonts;
        program_->textRasterizer = &fonts;
        const QString source = file("in.bmp");
        writeGradientBmp(source.toStdString(), 100, 80);
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> before = pixelBytes(image());
        Selection& selection = program_->selection;
        UiScript script;
        std::vector<std::uint8_t> clean;
        script.onDialog("dlg54", [&](QDialog* d) {
            QVERIFY(!d->findChild<QPushButton*>("ctl24")->isEnabled());  // no text yet
            QCOMPARE(d->findChild<QLabel*>("ctl112")->text(), QString("100"));  // the whole image
            QCOMPARE(d->findChild<QLabel*>("ctl114")->text(), QString("80"));
            // Taken after the area was detached but before Exec draws into it.
            clean = pixelBytes(program_->areaImage);
            d->findChild<QPlainTextEdit*>("ctl101")->setPlainText("Hello world again");
            QVERIFY(d->findChild<QPushButton*>("ctl24")->isEnabled());
            // Exec draws the text and Cancel follows, so what floats afterwards comes from the
            // preview alone.
            click(d, 24);
            click(d, 2);
        });
        trigger(kCmdAddText);
        QVERIFY(script.finished());
        QVERIFY(selection.isDetached());
        // The frame covers the whole image of 100 by 80 pixels; its corners are inclusive, hence
        // 99 and 79.
        QCOMPARE(selection.frame(), (Rect{0, 0, 99, 79}));
        QVERIFY(pixelBytes(program_->areaImage) != clean);
        QVERIFY(pixelBytes(image()) == before);
        // The typed text is stored even though the dialog was left with Cancel.
        QCOMPARE(program_->settings.textAttributes(TextRecord::Normal).text, std::string("Hello world again"));

        // The floating text asks first; Cancel abandons the command before its dialog.
        const std::vector<std::uint8_t> floating = pixelBytes(program_->areaImage);
        QString said;
        bool opened = false;
        // Registered before the command, because the question comes up in place of the text
        // dialog.
        script.answerBox(998, &said);
        trigger(kCmdAddText);
        QTRY_VERIFY(script.finished());
        // This handler is a trap and is expected not to run. It is added only after finished() has
        // been checked, as a step still waiting would otherwise count against the script.
        script.onDialog("dlg54", [&](QDialog* d) {
            opened = true;
            click(d, 2);
        });
        // Gives a dialog that opens late time to appear; checking at once could miss it.
        QTest::qWait(50);
        QVERIFY(!opened);
        QCOMPARE(said, QString("Apply detached selection area ?"));
        QVERIFY(selection.isDetached());
        QVERIFY(pixelBytes(program_->areaImage) == floating);

        trigger(kCmdUndefineArea);
        QCOMPARE(selection.state(), SelectionState::None);
        QVERIFY(pixelBytes(image()) == before);
        QVERIFY(!window().files().changed);
        program_->textRasterizer = nullptr;
    }

    void addTextOnAPaletteImageUsesTheChosenEntries() {
        QtTextRasterizer fonts;
        program_->textRasterizer = &fonts;
        const QString source = file("pal.bmp");
        writeFourBitBmp(source.toStdString(), 120, 60);  // every pixel index 1
        QVERIFY(openDirect(source));
        const std::vector<std::uint8_t> colors = colorBytes(image());
        UiScript script;
        script.onDialog("dlg54", [&](QDialog* d) {
            d->findChild<QPlainTextEdit*>("ctl101")->setPlainText("WWW");
            UiScript inner;
            inner.onDialog("dlg50", [&](QDialog* p) {
                QWidget* grid = p->findChild<QWidget*>("ctl120");
                // Entry 9 starts at nine sixteenths of the grid's width, and 4 pixels more is
                // inside its cell.
                QTest::mouseClick(p, Qt::LeftButton, {}, grid->mapTo(p, QPoint(9 * grid->width() / 16 + 4, 4)));
                click(p, 1);
            });
            click(d, 102);  // Foreground: a palette image picks an entry
            QVERIFY(inner.finished());
            // OK without Exec before it: the text has to be drawn all the same, as the indices
            // checked at the end show.
            click(d, 1);
        });
        trigger(kCmdAddText);
        QVERIFY(script.finished());
        // The text is still floating after OK, so it has to be applied before the image's own
        // pixels are examined.
        trigger(kCmdApplyArea);
        QVERIFY(colorBytes(image()) == colors);  // only pixels change
        std::set<int> indices;
        {
            ImageLock lock(image());
            // The four-bit file is held with one byte per pixel in memory, so each byte read here
            // is one palette index. The offset is computed in 64 bits, and x covers just the 120
            // pixels of a row.
            for (int y = 0; y < image().Height(); ++y)
                for (int x = 0; x < 120; ++x)
                    indices.insert(image().BitsPtr()[std::uint64_t(y) * image().RowBytes() + std::uint64_t(x)]);
        }
        // Index 1 is the background that was there and 9 the chosen foreground. A third index
        // would mean that the letters were blended or a background was filled in.
        QCOMPARE(indices, (std::set<int>{1, 9}));
        program_->textRasterizer = nullptr;
    }

    void aLongPreviewShowsProgressAndCancelStopsIt() {
        const QString source = file("big.bmp");
        // 1.1 million pixels, so that the preview runs long enough to show its progress and be
        // interrupted.
        writeGradientBmp(source.toStdString(), 1100, 1000);
        QVERIFY(openDirect(source));
        const QString title = window().windowTitle();
        const std::vector<std::uint8_t> before = pixelBytes(image());
        UiScript script;
        QString during;
        // Starts as true, so the check for false at the end can only pass if preview() ran and
        // reported that it was stopped.
        bool finished = true;
        script.onDialog("dlg31", [&](QDialog* d) {
            dragTo(d, 101, 90);
            finished = static_cast<AdjustDialog*>(d)->preview();  // the steps below run inside it
        });
        // The condition becomes true while the preview is still at work, because the percentage
        // stands in the title only then. The step then finds the dialog as the active modal widget
        // and clicks its Cancel, so the call to preview() in the first handler returns early.
        script.then([&] { return window().windowTitle().contains('%'); },
                    [&] {
                        during = window().windowTitle();
                        click(static_cast<QDialog*>(QApplication::activeModalWidget()), 2);
                    });
        trigger(kCmdHsv);
        QVERIFY(script.finished());
        QVERIFY(!finished);
        QVERIFY2(during.startsWith("big.bmp-"), qPrintable(during));
        // The percentage must not stay in the title after a cancelled preview.
        QCOMPARE(window().windowTitle(), title);
        QVERIFY(pixelBytes(image()) == before);
        QVERIFY(!image().HasUndo());
    }

    void captionsLabelsRangesAndPlace() {
        const QString source = file("in.bmp");
        writeGradientBmp(source.toStdString(), 16, 16);
        QVERIFY(openDirect(source));
        program_->settings.setDlgX(70);
        program_->settings.setDlgY(50);
        UiScript script;
        // The same dialog serves colour balance, HSV and YCbCr, so its caption, labels and ranges
        // have to come from the command that opened it.
        script.onDialog("dlg31", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("HSV Adjustment"));
            QCOMPARE(d->findChild<QLabel*>("ctl109")->text(), QString("S"));
            QCOMPARE(sliderOf(d, 101)->control().minimum(), -359);
            QCOMPARE(sliderOf(d, 102)->control().maximum(), 255);
            QCOMPARE(d->frameGeometry().topLeft() - window().frameGeometry().topLeft(), QPoint(70, 50));
            click(d, 998);
            click(d, 2);
        });
        trigger(kCmdHsv);
        QVERIFY(script.finished());
        // The help window outlives the dialog, so its page can still be read after Cancel.
        QCOMPARE(window().programHelp().window().browser()->source().fileName(), QString("62.html"));
        // The script has finished its first handler and is used again for the next dialog.
        script.onDialog("dlg44", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Log Enhancement"));
            QCOMPARE(sliderOf(d, 101)->control().maximum(), 200);
            // The page step belongs to the command too: 10 here, against 8 in the gamma dialog.
            QCOMPARE(sliderOf(d, 101)->control().pageStep(), 10);
            click(d, 2);
        });
        trigger(kCmdLogEnhance);
        QVERIFY(script.finished());
    }
};

VUZAD_DESKTOP_TEST_MAIN(RetouchDialogsTest)
#include "retouch_dialogs_test.moc"
