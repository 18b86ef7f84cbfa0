// Runs over many files on the desktop: drops of file URLs to each destination, the
// Multiple File Open dialog with a name-list file, the slideshow's timer and pause, the
// contact-sheet preview, and printing to a PDF file read back with pdftoppm.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "desktop_support.h"
#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "multi/run_state.h"
#include "multi/ui/contact_options_dialog.h"
#include "multi/ui/printer_selection.h"
#include "platform/qt/desktop_host.h"
#include "platform/qt/qt_text_rasterizer.h"
#include "services/messages.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

// Each test starts a fresh main window, writes its pictures into a temporary directory, sets the
// options, queues the expected answers in a UiScript and then starts a run by a drop or a menu
// command. The answers must be queued before the start, because dialogs and boxes come up while
// the run is under way. Script steps fill local variables through references or pointers, and the
// checks read them once the script has finished. Results come from the program state, the settings
// or the written files; two tests also compare bytes with what the headless program makes of the
// same input.
class MultiRunsTest : public DesktopTest {
    Q_OBJECT

    QtTextRasterizer fonts_;

    void drop(const QStringList& paths) { dropFiles(window(), paths); }
    // Lets the queued run start (its steps are the script's) and waits until it has ended;
    // a run that ends within one pass of events counts too.
    void waitForRun(UiScript& script, int ms = 20000) {
        // Both conditions are needed: the drop queues the run, so right after it no run is active
        // yet and the second test alone would pass at once. An unfinished script shows that the
        // expected boxes have not all come up.
        QTRY_VERIFY_WITH_TIMEOUT(script.finished() && !program_->run.isRunActive(), ms);
        // One more pass of events lets anything still queued start, and the check is then
        // repeated. A failed check returns from this helper, not from the test that called it.
        QTest::qWait(0);
        QVERIFY(!program_->run.isRunActive());
    }
    // The headless program on the same files with the default settings and this screen.
    int headless(QStringList args) {
        // The list is passed by value, so these additions do not reach the caller's own list.
        // Fixed defaults and a fixed screen size keep the result independent of the options stored
        // on the machine and of its display.
        args << "--defaults" << "--screen" << "1024x768";
        QProcess p;
        // The child's error output goes straight to the test's own, so a failing headless run
        // explains itself in the test log.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform plugin lets the child start without a display of its own.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(VUZAD_BINARY_DIR "/vuzad-azi", args);
        p.waitForFinished(60000);
        return p.exitCode();
    }
    // Returns the paths in a fixed order that the tests rely on by index. The sizes tell the
    // pictures apart: 320x200, 90x160 and 1600x1200, so a width of 320 means the first and 90 the
    // second. The third is a JPEG, which puts two formats in each run over the full list.
    QStringList threePictures() {
        writeTwoColorBmp(file("one.bmp").toStdString(), 320, 200, 0xFF0000, 0x0000FF);
        writeTwoColorBmp(file("two.bmp").toStdString(), 90, 160, 0x00FF00, 0xFFFF00);
        DIBImage image(0x00336699);
        image.CreateFilled(1600, 1200, true, nullptr, 0, 0);
        // saveFile gets no format argument, so the format is set on the image beforehand.
        image.SetFormat(Jpeg);
        saveFile(program_->engine, image, file("three.jpg").toStdString());
        return {file("one.bmp"), file("two.bmp"), file("three.jpg")};
    }

private slots:
    // Qt Test calls init before each test function and cleanup after it, so no window or program
    // state is carried from one test to the next. The rasterizer is handed over by address; fonts_
    // belongs to the test object and so is still there when cleanup stops the window.
    void init() {
        QVERIFY(startWindow([this](ProgramState& program) {
            program.textRasterizer = &fonts_;
            program.colorMapper.InitColorMapper();
        }));
    }
    void cleanup() { stopWindow(); }

    // The same three files become a contact sheet twice, once by a drop on the window and once by
    // the headless program, and the two BMP files must be equal byte for byte.
    void droppedContactSheetEqualsTheHeadlessOne() {
        const QStringList files = threePictures();
        settings().setDropTo(kRunContactSheet);
        // Value 0 gives the 640x480 sheet checked below. The headless run has to be given the same
        // value, because it starts from the defaults.
        settings().setContaDim(0);
        // A floating area over an open picture is settled before the run; No drops it.
        QVERIFY(window().fileCommands().openNamedFile(files[0].toStdString()));
        // A 20x20 floating area is put over the open picture, so that the run finds a detached
        // selection it has to ask about.
        QVERIFY(program_->areaImage.CreateFilled(20, 20, true, nullptr, 0, 0));
        program_->selection.showPastedArea();
        QVERIFY(program_->selection.isDetached());
        UiScript script;
        QString question, settle, title;
        // The steps follow the order of the boxes: first the question about the floating area,
        // answered with button 2 (No), then the question about the drop, answered with button 1
        // (Yes). Swapped, each text would land in the wrong variable.
        script.answerBox(2, &settle);
        script.answerBox(1, &question);
        script.onDialog("dlg60", [&](QDialog* d) {
            // The title is copied while the dialog exists; the checks run after it has closed.
            title = d->windowTitle();
            d->findChild<QPushButton*>("ctl1")->click();
        });
        drop(files);
        waitForRun(script);
        QCOMPARE(question, QString("Are you sure you want to drop to Contact Sheet?"));
        QCOMPARE(settle, QString("Apply detached selection area ?"));
        // None shows that the area was dropped and no longer floats over the picture the run has
        // replaced.
        QCOMPARE(program_->selection.state(), SelectionState::None);
        QCOMPARE(title, QString("Contact sheet preview (640x480)"));
        QCOMPARE(program_->mainImage.Width(), 640);
        // The finished sheet takes the place of the opened picture as a new, unsaved one: marked
        // as changed and without a file name, so it does not pass for one.bmp.
        QVERIFY(window().files().changed);
        QVERIFY(window().files().isUntitled());
        // The sheet is written as BMP like the headless output, since bytes can be compared only
        // between files of one format.
        program_->mainImage.SetFormat(WindowsBmp);
        QVERIFY(saveFile(program_->engine, program_->mainImage, file("desktop.bmp").toStdString()));
        // Exit code 0 is checked before the comparison, so a failed headless run is reported as
        // such and not as a difference in pixels.
        QCOMPARE(headless(QStringList{"--contact-sheet", file("headless.bmp")} + files + QStringList{"--set", "ContaDim=0"}), 0);
        QVERIFY(fileBytes(file("desktop.bmp").toStdString()) == fileBytes(file("headless.bmp").toStdString()));
    }

    // Drags a thumbnail in the preview, then cancels. No picture is opened before the drop, so an
    // empty, unchanged main image at the end proves that Cancel built no sheet.
    void previewMovesAndCancelBuildsNothing() {
        const QStringList files = threePictures();
        settings().setDropTo(kRunContactSheet);
        UiScript script;
        script.answerBox(1);
        QString before, after;
        // Two different numbers, so that x and y taken the wrong way round would show.
        settings().setBigDlgX(30), settings().setBigDlgY(40);
        QPoint offset;
        script.onDialog("dlg60", [&](QDialog* d) {
            // At the big dialogs' remembered place.
            offset = d->frameGeometry().topLeft() - window().frameGeometry().topLeft();
            auto* area = d->findChild<QWidget*>("ctl101");
            auto* field = d->findChild<QLabel*>("ctl105");
            // The field's text is read before and after the drag. It has to differ, which shows
            // that the mouse events reached a thumbnail and moved it; a press on empty sheet would
            // leave both texts equal.
            before = field->text();
            // Drag the first thumbnail by 10 preview pixels to the right.
            const QPoint inside = area->contentsRect().topLeft() + QPoint(40, 40);
            // The release is at the same point as the move, so the drag ends exactly 10 pixels to
            // the right of where it began.
            QTest::mousePress(area, Qt::LeftButton, {}, inside);
            QTest::mouseMove(area, inside + QPoint(10, 0));
            QTest::mouseRelease(area, Qt::LeftButton, {}, inside + QPoint(10, 0));
            after = field->text();
            d->findChild<QPushButton*>("ctl2")->click();
        });
        drop(files);
        waitForRun(script);
        QCOMPARE(offset, QPoint(30, 40));
        QVERIFY(before != after);
        QVERIFY(program_->mainImage.IsEmpty());
        QVERIFY(!window().files().changed);
    }

    // Follows a list of files through the Multiple File Open dialog: filled, saved, emptied,
    // loaded again and run as a batch. The stored drop destination is the slideshow throughout, so
    // a batch run shows that the dialog's choice is used, and the last checks show that it does
    // not stay.
    void pickedListRunsBatchAndGivesDropToBack() {
        const QStringList files = threePictures();
        settings().setDropTo(kRunSlideshow);
        // The dialog starts in the temporary directory, which holds just the three pictures at
        // this point, so adding all files twice gives 3 x 2 = 6 entries.
        window().files().dialogDirectory = dir_->path().toStdString();
        UiScript script;
        script.onDialog("dlg58", [&](QDialog* d) {
            auto* types = d->findChild<QComboBox*>("ctl102");
            // The last file type is chosen because the directory holds both BMP and JPEG files,
            // and a filter for one format would leave some out.
            types->setCurrentIndex(types->count() - 1);             // All files
            d->findChild<QPushButton*>("ctl108")->click();           // Add all
            d->findChild<QPushButton*>("ctl108")->click();           // twice: each file twice
            d->findChild<QRadioButton*>("ctl113")->click();           // Batch compression
            d->findChild<QPushButton*>("ctl115")->click();           // Save to file...
        });
        script.onDialog("saveFileDialog", [&](QDialog* d) {
            d->findChild<QLineEdit*>("ctl1152")->setText(file("list.txt"));
            d->findChild<QPushButton*>("ctl1")->click();
        });
        // Emptied, then read back from the file just written: the same list.
        QStringList saved, loaded;
        // The dialog's second step notes the list as it was saved, then empties it and asks for
        // the file. Without emptying, the later comparison could pass on entries that had been
        // there all along.
        script.onDialog("dlg58", [&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("ctl110");
            for (int i = 0; i < list->count(); ++i)
                saved << list->item(i)->text();
            d->findChild<QPushButton*>("ctl109")->click();
            d->findChild<QPushButton*>("ctl116")->click();
        });
        script.onDialog("openFileDialog", [&](QDialog* d) {
            d->findChild<QLineEdit*>("ctl1152")->setText(file("list.txt"));
            d->findChild<QPushButton*>("ctl1")->click();
        });
        int picked = 0;
        // The third step reads the list after loading, then starts the run with OK.
        script.onDialog("dlg58", [&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("ctl110");
            for (int i = 0; i < list->count(); ++i)
                loaded << list->item(i)->text();
            picked = list->count();
            d->findChild<QPushButton*>("ctl1")->click();
        });
        // Each JPEG is written once: the second picture of each name is named and skipped.
        QString skipped[3];
        // Six entries with three different names give three repeats, so three boxes are queued,
        // each with a string of its own so that every text can be checked.
        for (QString& text : skipped)
            script.answerBox(1, &text);
        // The title counts the files done, in list order.
        QStringList titles;
        // Connected before the command is dispatched, so that the first title, 0 of 6, is caught
        // as well.
        QObject::connect(&window(), &QWidget::windowTitleChanged, &window(),
                         [&](const QString& title) { titles << title; });
        window().dispatch(kCmdMultipleOpen);
        waitForRun(script);
        QStringList counts = titles.filter("Batch JPEG: ");
        // A title may be set more than once for the same count. Removing duplicates keeps the
        // first of each in order, so what remains must be the seven counts from 0 to 6. Skipped
        // files count as done: 3 written and 3 skipped make 6.
        counts.removeDuplicates();
        QCOMPARE(counts, QStringList({"Batch JPEG: 0 of 6 files", "Batch JPEG: 1 of 6 files", "Batch JPEG: 2 of 6 files",
                                      "Batch JPEG: 3 of 6 files", "Batch JPEG: 4 of 6 files", "Batch JPEG: 5 of 6 files",
                                      "Batch JPEG: 6 of 6 files"}));
        QVERIFY(!window().windowTitle().contains("Batch JPEG"));
        // List mode is polled here and not read just once, so it may still be switched off by
        // events that come after the end of the run.
        QTRY_VERIFY(!program_->pickedFiles.listMode && QFile::exists(file("three.jpg")));
        QCOMPARE(picked, 6);
        for (const QString& text : skipped)
            QVERIFY2(text.contains(": written already in this run from ") && text.endsWith(" is skipped"),
                     qPrintable(text));
        QCOMPARE(loaded, saved);
        // The batch was chosen in the dialog for this run; a later drop still goes to the
        // slideshow.
        QCOMPARE(int(settings().DropTo()), int(kRunSlideshow));
        QVERIFY(!program_->pickedFiles.listMode);
        for (const char* name : {"one.jpg", "two.jpg", "three.jpg"})
            QCOMPARE(probeFormatAndSize(program_->engine, file(name).toStdString()).format, int(Jpeg));
        // The list file names every picked file; the headless run of it writes the same bytes.
        QFile list(file("list.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        // One line for each entry, repeats included, so six line ends for three different files.
        QCOMPARE(list.readAll().count('\n'), 6);
        // The desktop's bytes are read before the file is removed. With one.jpg gone, the
        // comparison below can succeed only if the headless run writes it again.
        const auto desktopOne = fileBytes(file("one.jpg").toStdString());
        QVERIFY(QFile::remove(file("one.jpg")));
        // The list still holds each file twice, so the headless run skips three as well and
        // reports that with exit code 1, although it has written the others.
        QCOMPARE(headless({"--batch-jpeg", "--list", file("list.txt")}), 1);  // the three skipped
        QVERIFY(fileBytes(file("one.jpg").toStdString()) == desktopOne);
    }

    // Clicks into the picture while a batch is running and answers the question that follows with
    // Yes. Eight pictures leave work to be stopped when the click arrives.
    void leftClickDuringABatchAsksToStopIt() {
        QStringList files;
        for (int i = 0; i < 8; ++i) {
            files << file(QStringLiteral("p%1.bmp").arg(i));
            writeTwoColorBmp(files.back().toStdString(), 400, 300, 0xFF0000, 0x0000FF);
        }
        settings().setDropTo(kRunBatch);
        UiScript script;
        script.answerBox(1);  // drop to batch compression: Yes
        // A step made with then waits until its first function returns true and then runs the
        // second. The click has to wait until the run is active and no message box is open,
        // otherwise it could come while the drop question is still up.
        script.then([this] { return program_->run.isRunActive() && !UiScript::messageBox(); },
                    [this] { QTest::mouseClick(window().view()->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); });
        QString question;
        script.answerBox(1, &question);
        drop(files);
        waitForRun(script);
        QCOMPARE(question, QString("Are you sure you want to Cancel the operation?"));
        // Stopped before the last picture.
        QVERIFY(!QFile::exists(file("p7.jpg")));
    }

    // Shows the same two pictures first with the timer and then by hand. Cycling is off in both
    // halves, so each show ends by itself after its second slide.
    void slideshowWaitsForTheTimerAndTheRightButton() {
        const QStringList files = threePictures();
        settings().setDropTo(kRunSlideshow);
        settings().setSSFullScreen(0);
        settings().setSSAuto(1);
        settings().setSSNSecondsDelay(1);
        settings().setSSCycle(0);
        UiScript script;
        bool paused = false;
        // This step only records that a waiting state with the progress menu was seen; it presses
        // nothing, so the timer alone moves the show on.
        script.then([&] { return window().progressMenuShown() && program_->run.isWaiting(); }, [&] { paused = true; });
        QElapsedTimer clock;
        clock.start();
        drop(files.mid(0, 2));
        waitForRun(script);
        QVERIFY(paused);
        // The delay is 1 second and the last slide is not waited on, so two slides take one pause.
        // The limit of 900 ms leaves 100 ms for an early timer and still fails if there was no
        // pause.
        QVERIFY(clock.elapsed() >= 900);  // one pause of the real timer between two slides
        QCOMPARE(window().files().currentPath, file("two.bmp").toStdString());

        // Interactive: the slide stays until the right button is pressed in the window.
        settings().setSSAuto(0);
        UiScript next;
        int shown = 0;
        // The width is read before the click, while the first slide is still up: 320 is one.bmp.
        // The click then brings two.bmp, 90 wide, and the show ends there without a second click.
        next.then([&] { return program_->run.isWaiting(); }, [&] {
            shown = program_->mainImage.Width();
            QTest::mouseClick(window().view()->viewport(), Qt::RightButton);
        });
        drop({files[0], files[1]});
        waitForRun(next);
        QCOMPARE(shown, 320);
        QCOMPARE(program_->mainImage.Width(), 90);
    }

    // A dropped folder shows its pictures in folder order (a text file passed over); while the
    // interactive show waits, Space shows the next slide and Backspace the one before.
    void slideshowOfAFolderStepsBothWays() {
        QVERIFY(QDir().mkdir(file("show")));
        // The files are written in the reverse of the order expected in the show, and plain text
        // order would put s10 before s2. Slides of 30, 20 and 10 pixels therefore mean that the
        // numbers in the names were compared as numbers: s1, s2, s10. Each width is unique, so it
        // identifies its slide.
        const std::pair<const char*, int> pictures[] = {{"show/s10.bmp", 10}, {"show/s2.bmp", 20}, {"show/s1.bmp", 30}};
        for (const auto& [name, width] : pictures)
            writeTwoColorBmp(file(name).toStdString(), width, 8, 0xFF0000, 0x0000FF);
        // The name s3.txt falls between s2 and s10, so a show that did not pass over it would stop
        // on it or fail in the middle.
        QFile text(file("show/s3.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture\n");
        text.close();
        settings().setDropTo(kRunSlideshow);
        settings().setSSFullScreen(0);
        settings().setSSAuto(0);
        settings().setSSCycle(0);
        UiScript script;
        std::vector<int> shown;
        // Builds the condition for one slide. The width alone is not enough: the picture may be in
        // place before the run has begun to wait, and a key sent then would come too early.
        const auto waitingOn = [this](int width) {
            return [this, width] { return program_->run.isWaiting() && program_->mainImage.Width() == width; };
        };
        // Builds the action for one slide: it notes the width first and then sends the key,
        // because the key may replace the picture.
        const auto press = [this, &shown](Qt::Key key) {
            return [this, &shown, key] {
                shown.push_back(program_->mainImage.Width());
                QTest::keyClick(&window(), key);
            };
        };
        // The path is s1, Space to s2, Backspace to s1, Space to s2, Space to s10. That notes 30,
        // 20, 30, 20; the 10 is missing because the show ends on its last slide without waiting
        // for a key.
        script.then(waitingOn(30), press(Qt::Key_Space));
        script.then(waitingOn(20), press(Qt::Key_Backspace));
        script.then(waitingOn(30), press(Qt::Key_Space));
        script.then(waitingOn(20), press(Qt::Key_Space));
        drop({file("show")});
        waitForRun(script);
        QCOMPARE(shown, (std::vector<int>{30, 20, 30, 20}));
        QCOMPARE(window().files().currentPath, file("show/s10.bmp").toStdString());  // the last: the show ended
    }

    // Takes three option dialogs in turn and checks what each leaves in the settings, with a
    // refused entry in the first and a Cancel in the second.
    void optionDialogsStoreOnOkOnly() {
        settings().setSSAuto(1);
        // The delay starts at 5, so neither the refused -3 nor the accepted 0 can be mistaken for
        // a value that was there before.
        settings().setSSNSecondsDelay(5);
        UiScript script;
        QString warning;
        bool stillOpen = false;
        script.onDialog("dlg37", [&](QDialog* d) {
            d->findChild<QLineEdit*>("ctl104")->setText("-3");
            d->findChild<QPushButton*>("ctl1")->click();
        });
        script.answerBox(1, &warning);
        // The same dialog is expected again after the warning. Reaching this step shows that the
        // refused number did not close it; 0 is the smallest number accepted.
        script.onDialog("dlg37", [&](QDialog* d) {
            stillOpen = true;
            d->findChild<QLineEdit*>("ctl104")->setText("0");
            d->findChild<QCheckBox*>("ctl103")->setChecked(true);
            d->findChild<QPushButton*>("ctl1")->click();
        });
        window().dispatch(kCmdSlideshow);
        QTRY_VERIFY(script.finished());
        QCOMPARE(warning, QString("Please enter a non-negative number."));
        QVERIFY(stillOpen);
        QCOMPARE(int(settings().SSNSecondsDelay()), 0);
        QCOMPARE(int(settings().SSCycle()), 1);

        // Contact Sheet Options: the sheet colour comes from the 24-bit picker (dialog 51); a
        // changed colour is dropped on Cancel and kept on OK.
        const std::uint32_t before = settings().contactBackground();
        // Cancel (2) comes before OK (1), so the first round can be compared with the untouched
        // settings, and the second makes the same choices from the same start.
        for (int button : {2, 1}) {
            UiScript options;
            options.onDialog("dlg57", [button](QDialog* d) {
                // This button opens the colour picker, which the dlg51 step answers. The two radio
                // buttons after it stand for a sheet size and a text alignment, checked below as 3
                // and 1.
                d->findChild<QPushButton*>("ctl132")->click();
                d->findChild<QRadioButton*>("ctl130")->click();
                d->findChild<QRadioButton*>("ctl121")->click();
                ctl<QPushButton>(d, button)->click();
            });
            options.onDialog("dlg51", [](QDialog* d) {
                const int components[3] = {0x33, 0x22, 0x11};  // red, green, blue
                for (int i = 0; i < 3; ++i) {
                    auto* bar = ctl<QScrollBar>(d, 101 + i);
                    // Pressing, moving and releasing the slider imitates a drag with the mouse, so
                    // the dialog gets the signals of a drag and not just a changed value.
                    bar->setSliderDown(true);
                    bar->setSliderPosition(components[i]);
                    bar->setSliderDown(false);
                }
                d->findChild<QPushButton*>("ctl1")->click();
            });
            window().dispatch(kCmdContactSheet);
            QTRY_VERIFY(options.finished());
            if (button == 2) {
                QCOMPARE(settings().contactBackground(), before);
                QCOMPARE(int(settings().ContaDim()), 1);
            }
        }
        // Red is in the lowest byte and blue in the third: 0x11 << 16 | 0x22 << 8 | 0x33 gives
        // 0x00112233 for red 0x33, green 0x22 and blue 0x11.
        QCOMPARE(settings().contactBackground(), 0x00112233u);
        QCOMPARE(int(settings().ContaDim()), 3);
        QCOMPARE(settings().textAttributes(TextRecord::Contact).alignment, 1);

        // Printer Options: the scroll bars are the two scales.
        UiScript printer;
        printer.onDialog("dlg56", [](QDialog* d) {
            // 250 is stored as the column scale in percent, so the bar's value goes into the
            // option unchanged.
            d->findChild<QScrollBar*>("ctl102")->setValue(250);
            d->findChild<QCheckBox*>("ctl101")->setChecked(false);
            d->findChild<QPushButton*>("ctl1")->click();
        });
        window().dispatch(kCmdPrinterOptions);
        QTRY_VERIFY(printer.finished());
        QCOMPARE(int(settings().PercentColsPrint()), 250);
        QCOMPARE(int(settings().FitPrinterPage()), 0);
    }

    // Prints three dropped files, the second of them missing, into PDF files. The output name gets
    // the position in the list added to it, so run.pdf becomes run-1.pdf and run-3.pdf, and the
    // missing file leaves a gap at 2.
    void droppedFilesPrintOneDocumentEach() {
        const QStringList files = threePictures();
        // A reference to the window's own printer, so the PDF format and file name set here are
        // the ones the run uses.
        QPrinter& printer = window().printerSelection().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("run.pdf"));
        settings().setDropTo(kRunPrinter);
        UiScript script;
        QString question;
        script.answerBox(1, &question);
        // The print dialog is answered once, for all the files of the run.
        script.onDialog("dlg35", [](QDialog* d) { d->findChild<QPushButton*>("ctl1")->click(); });
        QString missing;
        script.answerBox(1, &missing);  // the missing file's message; the run goes on
        drop({files[0], file("missing.bmp"), files[2]});
        waitForRun(script);
        QVERIFY2(missing.startsWith("Cannot open"), qPrintable(missing));
        QCOMPARE(question, QString("Are you sure you want to drop to Printer?"));
        for (int n : {1, 3}) {
            QFile pdf(file(QStringLiteral("run-%1.pdf").arg(n)));
            QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
            QVERIFY(pdf.read(5) == "%PDF-");
        }
        QVERIFY(!QFile::exists(file("run-2.pdf")));
        // The numbered names hold during the run; afterwards the printer has its original name
        // again, so a second run would not build on run-3.pdf.
        QCOMPARE(printer.outputFileName(), file("run.pdf"));
    }

    // Prints a black picture, renders the PDF back to pixels and measures where the black lies,
    // once centred, once at the corner with doubled columns and once fitted to the page.
    void printsToPdfWhereTheOptionsSay() {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        // Both colours are black, so the box around all the ink is the box of the whole picture.
        writeTwoColorBmp(file("print.bmp").toStdString(), 600, 400, 0x000000, 0x000000);
        QVERIFY(window().fileCommands().openNamedFile(file("print.bmp").toStdString()));
        QPrinter& printer = window().printerSelection().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("out.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        struct Case { bool fit, center; int cols; };
        for (const Case& c : {Case{false, true, 100}, Case{false, false, 200}, Case{true, true, 100}}) {
            settings().setFitPrinterPage(c.fit);
            settings().setCenterPrinterPage(c.center);
            settings().setPercentColsPrint(c.cols);
            UiScript script;
            QString printerText;
            script.onDialog("dlg35", [&](QDialog* d) {
                printerText = d->findChild<QLabel*>("ctl1088")->text();
                d->findChild<QComboBox*>("ctl1136")->setCurrentIndex(0);  // 300x300 dpi
                d->findChild<QPushButton*>("ctl1")->click();
            });
            window().dispatch(kCmdPrint);
            QTRY_VERIFY(script.finished());
            QVERIFY(printerText.contains("out.pdf"));
            // Render at 30 dpi and find the black picture on the white page.
            QProcess render;
            // At 30 dpi one rendered pixel stands for 10 dots of the 300 dpi print. With these
            // options pdftoppm writes a single grey image, page.pgm, which each case overwrites.
            render.start("pdftoppm", {"-r", "30", "-gray", "-singlefile", file("out.pdf"), file("page")});
            QVERIFY(render.waitForFinished(30000));
            QImage page(file("page.pgm"));
            QVERIFY(!page.isNull());
            const QRect ink = inkBox(page);
            const QRect paint = printer.pageLayout().paintRectPixels(300);
            // At 100 percent one picture pixel takes one printer dot. The first case is 600x400
            // dots and is expected as 60x40 rendered pixels; the second doubles the columns to
            // 1200x400 dots, expected as 120x40.
            int w = 600 * c.cols / 100, h = 400;
            if (c.fit) {
                fitWithin(w, h, paint.width(), paint.height(), w, h);
            }
            // Positions count from the printable area, not from the edge of the paper. Centring
            // puts half of the room left over on each side; otherwise the picture starts at the
            // area's top left corner.
            const int x = paint.left() + (c.center ? (paint.width() - w) / 2 : 0);
            const int y = paint.top() + (c.center ? (paint.height() - h) / 2 : 0);
            const QRect expected(x / 10, y / 10, w / 10, h / 10);  // 300 dpi to 30 dpi
            // Two rendered pixels of tolerance, 20 printer dots, take up the integer divisions
            // above and soft edges in the rendering.
            auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
            QVERIFY2(near(ink.left(), expected.left()) && near(ink.top(), expected.top()) &&
                         near(ink.width(), expected.width()) && near(ink.height(), expected.height()),
                     qPrintable(QString("ink %1,%2 %3x%4, expected %5,%6 %7x%8")
                                    .arg(ink.left()).arg(ink.top()).arg(ink.width()).arg(ink.height())
                                    .arg(expected.left()).arg(expected.top()).arg(expected.width()).arg(expected.height())));
        }
    }

    // A side the page shrinks is averaged, as the zoomed window averages it, also when the
    // other side grows: the document carries the picture at the page's dots, grey, not every
    // second column (all black) nor the stripes for the printer to thin out.
    void printingAveragesAShrunkPicture() {
        if (QStandardPaths::findExecutable("pdfimages").isEmpty())
            QSKIP("pdfimages (poppler-utils) is not installed");
        writeStripedBmp(file("stripes.bmp").toStdString(), 600, 400);
        QVERIFY(window().fileCommands().openNamedFile(file("stripes.bmp").toStdString()));
        QPrinter& printer = window().printerSelection().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("stripes.pdf"));
        // With fitting off, the printed size comes from the two percentages alone: 600 columns at
        // 50 percent make 300 dots.
        settings().setFitPrinterPage(false);
        settings().setPercentColsPrint(50);
        // At 100 percent the rows keep their number and at 200 they grow, while the columns are
        // halved in both rounds. The second round covers one side shrinking as the other grows.
        for (int rows : {100, 200}) {
            settings().setPercentRowsPrint(rows);
            UiScript script;
            script.onDialog("dlg35", [&](QDialog* d) {
                d->findChild<QComboBox*>("ctl1136")->setCurrentIndex(0);  // 300x300 dpi
                d->findChild<QPushButton*>("ctl1")->click();
            });
            window().dispatch(kCmdPrint);
            QTRY_VERIFY(script.finished());
            // The picture of the previous round is removed first, so that a failed extraction
            // cannot pass by showing the old one.
            QFile::remove(file("picture-000.png"));
            QProcess extract;
            extract.start("pdfimages", {"-png", file("stripes.pdf"), file("picture")});
            QVERIFY(extract.waitForFinished(30000));
            const QImage picture(file("picture-000.png"));
            // A width of 300 shows that the picture was reduced before it went into the document,
            // and was not stored with its 600 columns for the printer to scale.
            QCOMPARE(picture.width(), 300);
            int stray = 0;
            // Black and white columns averaged in pairs come out near 128, so grey values from 124
            // to 132 pass. The pixels outside that range are counted, and the message then shows
            // whether a few or all of them failed.
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    stray += std::abs(qGray(picture.pixel(x, y)) - 128) > 4;
            QVERIFY2(stray == 0, qPrintable(QStringLiteral("rows at %1%: %2 pixels not grey").arg(rows).arg(stray)));
        }
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated moc code has to be
// included below it, where the class is already known.
VUZAD_DESKTOP_TEST_MAIN(MultiRunsTest)
#include "multi_runs_test.moc"
