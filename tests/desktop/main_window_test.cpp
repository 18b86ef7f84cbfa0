// The main window driven by command and control numbers: start-up, menus, placement,
// message boxes, opening through the dialog's checks, save as by extension, cancelling a
// load from the progress menu, and exit with a changed image.

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <tiffio.h>
#include <unistd.h>

#include "desktop_support.h"
#include "platform/qt/desktop_host.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings_file.h"
#include "shell/ui/desktop_app.h"
#include "shell/ui/full_screen_view.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

// Drives a live main window by command actions, key presses and dialog controls, and checks what
// comes of it: title, menu state, geometry, painted pixels, settings and saved files. Qt Test runs
// init and cleanup around every slot, so each case begins with a newly started window. A modal
// dialog holds up the call that opens it, so a case first queues its steps on a UiScript, then
// triggers the command, and reads the captured values once the call returns. Sizes and positions
// are worked out for a screen of 1024 x 768.
class MainWindowTest : public DesktopTest {
    Q_OBJECT

    // Opens a file through the open dialog: the type list entry and the typed name.
    void scriptOpenDialog(UiScript& script, const QString& name) {
        // The name is captured by value because the step runs later, when this helper has long
        // returned. A name that the dialog refuses leaves it open, and the next queued step then
        // finds the same dialog.
        script.onDialog("openFileDialog", [name](QDialog* d) {
            d->findChild<QLineEdit*>("ctl1152")->setText(name);
            d->findChild<QPushButton*>("ctl1")->click();
        });
    }

    // The full-screen view while it is shown, or null.
    static QWidget* fullScreenWidget() {
        // The view is a top-level widget and is therefore found by its object name. The visibility
        // test keeps a view that has been closed but still exists from being taken for an open
        // one. The caller does not own the result.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "VedadUzed" && w->isVisible())
                return w;
        return nullptr;
    }

private slots:
    // When the check in init fails, Qt Test does not run the case, so the cases can use window()
    // without testing it first.
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    void resourcesAreBuiltIn() {
        // Comes before the opens because paths that start with ":/" name data compiled into the
        // program, not files on disk.
        initDesktopResources();
        QFile icon(":/icons/vuzad-azi.svg");
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QVERIFY(icon.readAll().contains("<svg"));
        QFile entry(":/vuzad-azi.desktop");
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("Exec=vuzad-azi"));
    }

    void startsEmptyWithTheFiveMenus() {
        QCOMPARE(window().windowTitle(), QString("Vuzad Azi 1.2"));
        // No image and AutoResize: the window takes 320 x 400.
        QCOMPARE(window().frameGeometry().size(), QSize(320, 400));
        QCOMPARE(window().frameGeometry().topLeft(), QPoint(0, 0));
        QStringList titles;
        for (QAction* a : window().menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles.size(), 5);
        // The menu bar has two sets of titles and falls back to one letter each when the window is
        // too narrow for the full ones. The width of the full set depends on the font, so the
        // window is asked which set it shows at 320 pixels.
        const bool shortTitles = window().shortTitlesShown();
        QCOMPARE(titles.first(), shortTitles ? QString("&F") : QString("&File"));
        QAction* open = command(kCmdOpen);
        QVERIFY(open);
        // The action carries its command number as data, which ties a menu item to the number the
        // rest of the program uses.
        QCOMPARE(open->data().toInt(), int(kCmdOpen));
        QVERIFY(open->isEnabled());
        // Rules: no image grays Save and Full screen.
        QVERIFY(!command(kCmdSave)->isEnabled());
        QVERIFY(!command(kCmdFullScreen)->isEnabled());
        QVERIFY(!command(kCmdReopen)->isEnabled());
        QVERIFY(!command(kCmdRotateLeft)->isEnabled());
        QCOMPARE(command(kCmdRotateLeft)->text(), QString("Rotate &Left!"));
    }

    void messageBoxButtonsEscapeAndClose() {
        // One row of the table: ask opens the box and returns its answer, act works on the box
        // while ask is still waiting, and layout is the object name of the dialog, which tells a
        // question (dlg61) from a warning (dlg62) and an information box (dlg63).
        struct Case {
            std::function<int()> ask;
            std::function<void(QDialog*)> act;
            int expected;
            const char* layout;
        };
        // Escape and closing the box are not the same answer. In a Yes/No box Escape gives kIdNo
        // but closing gives kIdCancel, so a caller that compares with kIdNo alone would miss a
        // closed box.
        auto escape = [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); };
        auto closeBox = [](QDialog* d) { d->close(); };
        // askOkCancel answers with a truth value, so its row turns that into an id. The warning
        // and information rows return kIdOk themselves; what they test is that ctl1 ends the box
        // and that the right layout was used.
        const Case cases[] = {
            {[] { return askYesNo("q"); }, escape, kIdNo, "dlg61"},
            {[] { return askOkCancel("q") ? kIdOk : kIdCancel; }, escape, kIdCancel, "dlg61"},
            {[] { return askYesNo("q"); }, closeBox, kIdCancel, "dlg61"},
            // Enter presses the button that has the focus, as Space does.
            {[] { return askYesNo("q"); },
             [](QDialog* d) { QTest::keyClick(d->findChild<QPushButton*>("ctl2"), Qt::Key_Return); }, kIdNo,
             "dlg61"},
            {[] { return askYesNoCancel("q"); }, [](QDialog* d) { d->findChild<QPushButton*>("ctl998")->click(); },
             kIdCancel, "dlg61"},
            {[] { showWarning("w"); return kIdOk; }, [](QDialog* d) { d->findChild<QPushButton*>("ctl1")->click(); },
             kIdOk, "dlg62"},
            {[] { showInfo("i"); return kIdOk; }, [](QDialog* d) { d->findChild<QPushButton*>("ctl1")->click(); },
             kIdOk, "dlg63"},
        };
        for (const Case& c : cases) {
            UiScript script;
            QString layout;
            // The first function is the condition to wait for, the second the step to take. It
            // must be queued before c.ask(), which does not return until the box is answered. The
            // layout name is copied here, while the box surely still exists.
            script.then([] { return UiScript::messageBox() != nullptr; }, [&] {
                QDialog* box = UiScript::messageBox();
                layout = box->objectName();
                c.act(box);
            });
            QCOMPARE(c.ask(), c.expected);
            QCOMPARE(layout, QString(c.layout));
        }
        // Button texts of a Yes/No/Cancel box.
        UiScript script;
        QStringList texts;
        script.then([] { return UiScript::messageBox() != nullptr; }, [&] {
            QDialog* box = UiScript::messageBox();
            for (const char* name : {"ctl1", "ctl2", "ctl998"})
                texts << box->findChild<QPushButton*>(name)->text();
            box->findChild<QPushButton*>("ctl2")->click();
        });
        // ctl2 is the No button in this box too; the third answer has its own control, ctl998.
        QCOMPARE(askYesNoCancel("q"), int(kIdNo));
        QCOMPARE(texts, QStringList({"&Yes", "&No", "&Cancel"}));
    }

    void longWordsAreCutToTheTextBox() {
        UiScript script;
        QString text;
        script.answerBox(1, &text);
        // A word of 299 letters has no space to wrap at, so the box itself must break it. At least
        // two line breaks mean three lines or more, and the count of 299 shows that no letter is
        // lost at a break.
        showWarning("%s", std::string(299, 'x').c_str());
        QVERIFY(text.count('\n') >= 2);
        QCOMPARE(text.count('x'), 299);
    }

    void openChecksKeepTheDialogOpen() {
        const QString good = file("Cat.bmp");
        writeTwoColorBmp(good.toStdString(), 320, 200, 0xFF0000, 0x0000FF);
        const QString locked = file("locked.bmp");
        writeTwoColorBmp(locked.toStdString(), 8, 8, 0, 0);
        int fd = ::open(locked.toUtf8().constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // flock locks belong to the open file description, so a lock taken through this descriptor
        // conflicts with one tried through another open of the same file, even within one process.
        // That lets the test play the other program. The descriptor stays open until the command
        // has returned, since closing it gives up the lock.
        QCOMPARE(::flock(fd, LOCK_EX), 0);

        UiScript script;
        QString missing, inUse;
        // From here to the trigger the steps make up one session of a single dialog. Every name
        // but the last leaves it open, and each answerBox stands right after the name that brings
        // up its message, so the order of the steps must be kept.
        scriptOpenDialog(script, "");                      // empty: refused without a word
        scriptOpenDialog(script, file("nothing.bmp"));     // does not exist
        script.answerBox(1, &missing);
        scriptOpenDialog(script, locked);                  // held by another program
        script.answerBox(1, &inUse);
        scriptOpenDialog(script, dir_->path());            // a folder: the dialog goes into it
        // Runs while the steps are being queued, before the dialog is opened, so the folder exists
        // when "sub/.." is typed.
        QVERIFY(QDir(dir_->path()).mkdir("sub"));
        scriptOpenDialog(script, "sub/..");                // back out of a folder: the same one
        scriptOpenDialog(script, "nowhere/*.bmp");         // a pattern in no folder: it stays
        // Works only if the folder and pattern steps before it have left the dialog in the test
        // folder; from any other folder this short name would not be found.
        scriptOpenDialog(script, "Cat.bmp");               // relative to the folder shown
        // Runs the whole queue and returns after the last name has been accepted.
        command(kCmdOpen)->trigger();
        ::close(fd);

        QVERIFY(script.finished());
        // Long paths are cut into lines by the box; the words are those of the message.
        QCOMPARE(missing.remove('\n'), "Pathname:" + file("nothing.bmp") + "is not valid");
        QCOMPARE(inUse.remove('\n'), "FILE ALREADY IN USE:" + locked);
        // The title shows the name in lower case, while currentPath in the next check keeps
        // "Cat.bmp" as written. The colour count is that of 24-bit pixels, 2 to the power 24 or
        // about 16.7 million, not the two colours used.
        QCOMPARE(window().windowTitle(), QString("cat.bmp (320x200x16.7 million) - Vuzad Azi 1.2"));
        QCOMPARE(QString::fromStdString(window().files().currentPath), good);
        QVERIFY(command(kCmdReopen)->isEnabled());
        QVERIFY(command(kCmdDeleteFile)->isEnabled());
        // The client area is the image: 320 wide, and the window fits it.
        QCOMPARE(window().view()->viewport()->size(), QSize(320, 200));
    }

    void aLongFolderKeepsBothEndsInTheOpenDialog() {
        QString deep = dir_->path();
        // Eight parts of 28 characters each add 224 characters to the path of the test folder, to
        // make it too long for the label.
        for (int i = 0; i < 8; ++i)
            deep += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
        QVERIFY(QDir().mkpath(deep));
        UiScript script;
        QString shown, tip;
        int room = 0, needed = 0;
        script.onDialog("openFileDialog", [&](QDialog* d) {
            d->findChild<QLineEdit*>("ctl1152")->setText(deep);
            d->findChild<QPushButton*>("ctl1")->click();  // a folder: the dialog goes into it
            // Text, tool tip and widths are read while the dialog is open. The text is measured
            // with the label's own font, so the check holds whatever font is in use.
            auto* folder = d->findChild<QLabel*>("ctl1088");
            shown = folder->text();
            tip = folder->toolTip();
            room = folder->width();
            needed = folder->fontMetrics().horizontalAdvance(shown);
            d->findChild<QPushButton*>("ctl2")->click();
        });
        command(kCmdOpen)->trigger();
        QVERIFY(script.finished());
        // The tool tip has the whole path, so nothing is lost when the label shows a shortened
        // one.
        QCOMPARE(tip, deep);
        QVERIFY2(needed <= room, qPrintable(shown));
        // The first four characters and the end of the last folder name must both survive, which
        // means that the cut is made in the middle.
        QVERIFY2(shown.startsWith(dir_->path().left(4)) && shown.endsWith("name-7"), qPrintable(shown));
    }

    void saveAsTakesTheTypeFromTheExtension() {
        const QString source = file("source.bmp");
        writeTwoColorBmp(source.toStdString(), 40, 30, 0x00FF00, 0xFFFF00);
        QVERIFY(openDirect(source));

        // listedType counts the entries of the type list from 1, while the combo box counts from
        // 0; type 3 is therefore selected as index 2.
        struct Case {
            int listedType;
            const char* name;
            std::uint32_t headerSize;  // 40 for a Windows bitmap, 12 for OS/2
        };
        const Case cases[] = {
            {1, "picture.bmp", 40},  // JPEG listed, a .bmp name: a Windows bitmap
            {3, "os2.bmp", 40},      // OS/2 chosen, but the name ends in .bmp
            {3, "os2.pic", 12},      // OS/2 with another extension: the OS/2 header
        };
        for (const Case& c : cases) {
            UiScript script;
            const QString target = file(c.name);
            script.onDialog("saveFileDialog", [&](QDialog* d) {
                d->findChild<QComboBox*>("ctl1136")->setCurrentIndex(c.listedType - 1);
                // Choosing a type posts a change to the typed name. It has to be handled before
                // the target is entered, or it would arrive afterwards and replace the extension
                // that the case is about.
                QCoreApplication::processEvents();  // the posted extension change
                d->findChild<QLineEdit*>("ctl1152")->setText(target);
                d->findChild<QPushButton*>("ctl1")->click();
            });
            command(kCmdSaveAs)->trigger();
            QVERIFY2(script.finished(), c.name);
            std::vector<std::uint8_t> bytes = fileBytes(target.toStdString());
            // A bitmap starts with a file header of 14 bytes, and the next four bytes, 14 to 17,
            // give the size of the second header, low byte first. Bytes 40 and 0 read as 40, and
            // 12 and 0 as 12. The low two bytes are enough for such sizes, and the length check
            // keeps the reads inside the file.
            QVERIFY2(bytes.size() > 18, c.name);
            QCOMPARE(bytes[0], std::uint8_t('B'));
            QCOMPARE(std::uint32_t(bytes[14] | bytes[15] << 8), c.headerSize);
            // After a save under a new name, the window goes on with that file as the current one.
            QCOMPARE(window().files().currentPath, target.toStdString());
        }
        // Saving over an existing file asks first; No keeps the dialog, Cancel then leaves it.
        UiScript script;
        QString question;
        script.onDialog("saveFileDialog", [&](QDialog* d) {
            // This file exists because the first case of the loop above saved it, so the question
            // about overwriting depends on that loop having run.
            d->findChild<QLineEdit*>("ctl1152")->setText(file("picture.bmp"));
            d->findChild<QPushButton*>("ctl1")->click();
        });
        script.answerBox(2, &question);
        script.onDialog("saveFileDialog", [](QDialog* d) { d->findChild<QPushButton*>("ctl2")->click(); });
        command(kCmdSaveAs)->trigger();
        QCOMPARE(question.remove('\n'), "FILE EXISTS:" + file("picture.bmp") + "OK TO OVERWRITE?");
    }

    void cancellingALoadFromTheProgressMenu() {
        const QString big = file("big.bmp");
        // The 3000 rows make the load long enough for the script to step in while it is still
        // going on.
        writeFourBitBmp(big.toStdString(), 64, 3000);
        UiScript script;
        QString question, progressTitle;
        QAction* cancel = command(kCmdCancelOperation);
        QVERIFY(cancel);
        // Waits for the cancel action itself to appear in the menu bar. During a load it is the
        // only entry, in place of the five menus, and the load must let events through for the
        // step to run at all.
        script.then([&] { return window().menuBar()->actions().contains(cancel); }, [&] {
            progressTitle = window().windowTitle();
            QCOMPARE(window().menuBar()->actions().size(), 1);
            QCOMPARE(cancel->text(), QString("&Loading (click here to cancel)..."));
            // Opens the question at once, inside this step; the answer queued next closes it.
            cancel->trigger();
        });
        script.answerBox(1, &question);
        // A cancelled load returns false and leaves no half-read picture: the image is empty, the
        // title is the bare program name and the five menus are back.
        QVERIFY(!window().fileCommands().openNamedFile(big.toStdString()));
        QVERIFY(script.finished());
        QCOMPARE(question, QString("Are you sure you want to Cancel the operation?"));
        QVERIFY(progressTitle.startsWith("big.bmp-"));
        QVERIFY(program_->mainImage.IsEmpty());
        QCOMPARE(window().windowTitle(), QString("Vuzad Azi 1.2"));
        QCOMPARE(window().menuBar()->actions().size(), 5);
    }

    void closingDuringALoadStopsItAndExitsWithoutAskingAgain() {
        const QString big = file("closing.bmp");
        writeFourBitBmp(big.toStdString(), 64, 3000);
        UiScript script;
        QString question;
        int boxes = 0;
        // Closing the window in the middle of a load does not close it straight away. It raises a
        // question of its own, and agreeing both stops the load and marks the program as exiting.
        script.then([&] { return window().progressMenuShown(); }, [&] { window().close(); });
        script.then([] { return UiScript::messageBox() != nullptr; }, [&] {
            ++boxes;
            question = UiScript::messageBox()->findChild<QLabel*>("ctl102")->text();
            UiScript::messageBox()->findChild<QPushButton*>("ctl1")->click();
        });
        QVERIFY(!window().fileCommands().openNamedFile(big.toStdString()));
        QCOMPARE(question, QString("Cancel current operation and exit?"));
        QVERIFY(isExiting());
        // The posted Exit closes the window; nothing more is asked.
        script.then([] { return UiScript::messageBox() != nullptr; }, [&] { ++boxes; });
        // The posted Exit is handled only when events run, so the check has to keep the event loop
        // going until the window is gone. The step queued just before would count a second box,
        // and the count of 1 shows that none came.
        QTRY_VERIFY(!window().isVisible());
        QCOMPARE(boxes, 1);
    }

    void exitStoresTheStickyOptionsAndCloses() {
        // The window calls onExit on its way out. Storing is supplied here, so the case checks
        // that the hook is called and that DlgX is among the options saveStickySettings writes.
        window().onExit = [this] { saveStickySettings(program_->settings); };
        program_->settings.setDlgX(77);
        command(kCmdExit)->trigger();
        QVERIFY(!window().isVisible());
        QVERIFY(isExiting());
        QFile ini(QString::fromStdString(settingsFilePath()));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("DlgX=77"));
    }

    // Load all! and Default! change only the record; the window keeps what it shows.
    void loadAllAndDefaultChangeOnlyTheRecord() {
        QVERIFY(window().view()->scrollBarsShown());
        // store() changes the record alone, whereas setShowSBars() in the placement case makes the
        // bars disappear. The file gets 0 and the record then goes back to 1, so the 0 found after
        // Load all! can only have come from the file.
        program_->settings.store(IntOption::ShowSBars, 0);
        saveSettings(program_->settings);
        program_->settings.store(IntOption::ShowSBars, 1);
        command(kCmdLoadAll)->trigger();
        QCOMPARE(int(program_->settings.ShowSBars()), 0);
        QVERIFY(window().view()->scrollBarsShown());
        command(kCmdDefault)->trigger();
        QCOMPARE(int(program_->settings.ShowSBars()), 1);
        QVERIFY(window().view()->scrollBarsShown());
    }

    // A TIFF file of three pages opens its first; Shift+PgDown and Shift+PgUp step through
    // them, stopping at the ends, and the title names the page; a file of one page has the
    // items greyed.
    void nextAndPreviousPageOfATiffFile() {
        const std::string path = file("scan.tif").toStdString();
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        QVERIFY(tif);
        // Each page has a width of its own, so the width in the title or in the image tells which
        // page is loaded.
        for (int width : {8, 12, 5}) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 4);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            // One sample of 8 bits per pixel makes a row exactly as many bytes as the page is
            // wide, which is what TIFFWriteScanline reads from the buffer.
            std::vector<std::uint8_t> row(std::size_t(width), 128);
            for (std::uint32_t y = 0; y < 4; ++y)
                TIFFWriteScanline(tif, row.data(), y, 0);
            // Ends the current page and begins another, which is why all the fields are set again
            // for every width.
            TIFFWriteDirectory(tif);
        }
        TIFFClose(tif);
        QVERIFY(openDirect(file("scan.tif")));
        // Brings the items up to date with the number of pages before their state is read and
        // their shortcuts are pressed.
        window().refreshMenuState();
        QVERIFY2(window().windowTitle().startsWith("scan.tif [page 1 of 3] (8x4"), qPrintable(window().windowTitle()));
        QVERIFY(command(kCmdNextPage)->isEnabled());
        QVERIFY(command(kCmdNextPage)->text().endsWith("Shift+PgDown"));
        QTest::keyClick(&window(), Qt::Key_PageDown, Qt::ShiftModifier);
        QVERIFY2(window().windowTitle().startsWith("scan.tif [page 2 of 3] (12x4"), qPrintable(window().windowTitle()));
        QTest::keyClick(&window(), Qt::Key_PageDown, Qt::ShiftModifier);
        QTest::keyClick(&window(), Qt::Key_PageDown, Qt::ShiftModifier);  // past the last: stays
        QVERIFY2(window().windowTitle().startsWith("scan.tif [page 3 of 3] (5x4"), qPrintable(window().windowTitle()));
        QTest::keyClick(&window(), Qt::Key_PageUp, Qt::ShiftModifier);
        // One step back from page 3 gives page 2, 12 wide. Had the key press past the end been
        // counted, this step would only have come back to page 3, 5 wide.
        QCOMPARE(program_->mainImage.Width(), 12);

        writeTwoColorBmp(file("one.bmp").toStdString(), 8, 6, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(file("one.bmp")));
        window().refreshMenuState();
        QVERIFY(!command(kCmdNextPage)->isEnabled());
        QVERIFY(!command(kCmdPreviousPage)->isEnabled());
        QVERIFY(!window().windowTitle().contains("page"));
    }

    // Space and Backspace step through the folder's pictures in natural order, a misnamed one
    // included and a text file skipped; the title shows the place; a change is asked about first.
    void nextAndPreviousInTheFolder() {
        // The .gif file is written as a bitmap, so it must be known by its content and not by its
        // name. The numbers test the order: compared letter by letter, p10 would come before p2,
        // but by number it comes last.
        for (const char* name : {"p1.bmp", "p2.bmp", "p10.gif"})
            writeTwoColorBmp(file(name).toStdString(), 8, 6, 0xFF0000, 0x0000FF);
        QFile text(file("p3.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture, just some words\n");
        text.close();
        QVERIFY(openDirect(file("p2.bmp")));
        window().refreshMenuState();
        // Goes from p2 to p10. In plain letter order p2 would be the last, and this step would go
        // round to p1.
        QTest::keyClick(&window(), Qt::Key_Space);
        QCOMPARE(window().files().currentName, std::string("p10.gif"));
        // The place follows once the idle window has decided the rest of the folder.
        QTRY_VERIFY2(window().windowTitle().startsWith("p10.gif [3 of 3] ("), qPrintable(window().windowTitle()));
        QTest::keyClick(&window(), Qt::Key_Space);  // round to the first
        QCOMPARE(window().files().currentName, std::string("p1.bmp"));
        // Stepping back from the first picture goes round to the last, the reverse of the step
        // before.
        QTest::keyClick(&window(), Qt::Key_Backspace);
        QCOMPARE(window().files().currentName, std::string("p10.gif"));

        // Setting the flag by hand stands for an edit, since the question depends on the flag.
        window().files().changed = true;
        UiScript script;
        QString question;
        script.answerBox(998, &question);  // Cancel
        command(kCmdPreviousInFolder)->trigger();
        QCOMPARE(question, QString("Image was changed, do you wish to save it?"));
        QCOMPARE(window().files().currentName, std::string("p10.gif"));
        // No drops the change and goes on with the step, from p10 back to p2, while Cancel above
        // stayed on the same picture.
        script.answerBox(2);  // No
        command(kCmdPreviousInFolder)->trigger();
        QCOMPARE(window().files().currentName, std::string("p2.bmp"));
        QTRY_VERIFY(window().windowTitle().startsWith("p2.bmp [2 of 3] ("));

        // The full-screen view takes the same keys and stays open on the new picture.
        window().dispatch(kCmdFullScreen);
        QWidget* full = fullScreenWidget();
        QVERIFY(full);
        QTest::keyClick(full, Qt::Key_Space);
        QCOMPARE(window().files().currentName, std::string("p10.gif"));
        // Two steps back from p10 pass p2 and end at p1. The same widget takes all the keys, so
        // the view must not be replaced when the picture changes.
        QTest::keyClick(full, Qt::Key_Backspace);
        QTest::keyClick(full, Qt::Key_Backspace);
        QCOMPARE(window().files().currentName, std::string("p1.bmp"));
        QVERIFY(window().isFullScreenOpen());
        QTest::keyClick(full, Qt::Key_Escape);
    }

    void exitWithAChangedImageAndCancel() {
        const QString source = file("changed.bmp");
        writeTwoColorBmp(source.toStdString(), 40, 30, 0, 0);
        QVERIFY(openDirect(source));
        window().files().changed = true;
        UiScript script;
        QString question;
        script.answerBox(998, &question);
        command(kCmdExit)->trigger();
        // Cancel must undo the exit completely: the window stays and isExiting() is false, so that
        // the program can go on and a later exit asks again.
        QCOMPARE(question, QString("Image was changed, do you wish to save it?"));
        QVERIFY(window().isVisible());
        QVERIFY(!isExiting());
        // The same through the window's close button.
        script.answerBox(998);
        window().close();
        QVERIFY(window().isVisible());
    }

    // Escape at the question, or a save that fails, keeps the program with the changed picture.
    void exitKeepsAChangeThatWasNotSaved() {
        const QString source = file("unsaved.bmp");
        writeTwoColorBmp(source.toStdString(), 40, 30, 0, 0);
        QVERIFY(openDirect(source));
        window().files().changed = true;
        UiScript script;
        // Escape in a box of three answers must count as Cancel and not as No, because No would
        // exit and lose the change.
        script.then([] { return UiScript::messageBox() != nullptr; },
                    [] { QTest::keyClick(UiScript::messageBox(), Qt::Key_Escape); });
        command(kCmdExit)->trigger();
        QVERIFY(script.finished());
        QVERIFY(window().isVisible());
        QVERIFY(!isExiting());
        QVERIFY(window().files().changed);

        // The folder does not exist, so the file cannot be created and the save is bound to fail.
        window().files().setTitleFile(file("no-such-folder/unsaved.bmp").toStdString());
        QString failure;
        script.answerBox(1);  // save it
        script.answerBox(1);  // in that format
        script.answerBox(1, &failure);
        // Three boxes follow each other: whether to save, whether to keep the format, and the
        // message of the failure. A failed save has to stop the exit just as Cancel does, with the
        // changed flag still set.
        command(kCmdExit)->trigger();
        QVERIFY(script.finished());
        QVERIFY(!failure.isEmpty());
        QVERIFY(window().isVisible());
        QVERIFY(!isExiting());
        QVERIFY(window().files().changed);
        window().files().changed = false;
    }

    void placementOfALargeImage() {
        // Makes a picture directly in the program, without a file. No open command has run, so the
        // window must be placed by hand afterwards.
        QVERIFY(program_->mainImage.Create(2000, 1500, true, nullptr, 0, 0));
        window().placeWindow();
        ImageView* view = window().view();
        // The picture is larger than the screen, so the window stops at the screen's size, and
        // that is wide enough for the full menu titles.
        QCOMPARE(window().frameGeometry().width(), 1024);
        QCOMPARE(window().frameGeometry().height(), 768);
        QCOMPARE(window().menuBar()->actions().first()->text(), QString("&File"));
        QCoreApplication::processEvents();
        QVERIFY(view->horizontalScrollBar()->isVisible());
        QVERIFY(view->verticalScrollBar()->isVisible());
        const QSize client = view->viewport()->size();
        // A range is the part of the picture that does not fit, its size less the client area.
        // With 1000 pixels of client width, for example, the range would be 1000.
        QCOMPARE(view->rangeX(), 2000 - client.width());
        QCOMPARE(view->rangeY(), 1500 - client.height());
        QCOMPARE(view->pageY(), client.height() / 4);
        QTest::keyClick(&window(), Qt::Key_PageDown);
        QCOMPARE(view->scrollPosition().y(), client.height() / 4);
        QTest::keyClick(&window(), Qt::Key_Right);
        QCOMPARE(view->scrollPosition().x(), 1);

        // Without the bars the ranges stay and the keys still scroll.
        program_->settings.setShowSBars(0);
        // The bars go away and the viewport grows once events are handled, so the range is
        // compared with the viewport measured anew. Down then ends at 1 and not a quarter page
        // further, which shows that hiding the bars has put the position back to the top.
        QCoreApplication::processEvents();
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QCOMPARE(view->rangeY(), 1500 - view->viewport()->height());
        QTest::keyClick(&window(), Qt::Key_Down);
        QCOMPARE(view->scrollPosition().y(), 1);
    }

    // The wheel scrolls a tenth of the client area per notch, Shift turns it sideways, and the
    // middle button drags the picture; the selection sees none of it.
    void wheelAndMiddleButtonScroll() {
        QVERIFY(program_->mainImage.Create(2000, 1500, true, nullptr, 0, 0));
        window().placeWindow();
        QCoreApplication::processEvents();
        ImageView* view = window().view();
        QWidget* viewport = view->viewport();
        const QSize client = viewport->size();
        // Builds the event with an angle and no pixel distance, as an ordinary mouse wheel reports
        // it. An angle of 120 is one notch, and a negative one turns towards the user, which
        // scrolls down.
        auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        wheel(-2 * 120, Qt::NoModifier);
        // The tenth is rounded down for each notch before it is multiplied. A client height of 755
        // gives 75 a notch and 150 for two, not 151.
        QCOMPARE(view->scrollPosition(), QPoint(0, 2 * (client.height() / 10)));
        wheel(120, Qt::NoModifier);
        QCOMPARE(view->scrollPosition(), QPoint(0, client.height() / 10));
        wheel(-60, Qt::NoModifier);  // half a notch waits for the other half
        QCOMPARE(view->scrollPosition().y(), client.height() / 10);
        wheel(-60, Qt::NoModifier);
        QCOMPARE(view->scrollPosition().y(), 2 * (client.height() / 10));
        wheel(-120, Qt::ShiftModifier);
        QCOMPARE(view->scrollPosition().x(), client.width() / 10);

        auto mouse = [&](QEvent::Type type, QPoint at) {
            // Qt keeps the button that caused an event apart from the buttons held during it. A
            // move is caused by none but has the middle one held, and a release has none held any
            // more.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MiddleButton;
            QMouseEvent event(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::MiddleButton,
                              held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        const QPoint before = view->scrollPosition();
        mouse(QEvent::MouseButtonPress, QPoint(300, 300));
        mouse(QEvent::MouseMove, QPoint(250, 280));
        mouse(QEvent::MouseButtonRelease, QPoint(250, 280));
        // The picture follows the pointer, so the position moves the opposite way: from (300, 300)
        // to (250, 280) adds 50 and 20.
        QCOMPARE(view->scrollPosition(), before + QPoint(50, 20));
        QVERIFY(!program_->selection.exists());
        QTest::keyClick(&window(), Qt::Key_Down);
        // The 20 of the drag and 1 of the key make 21, so the keys go on from where the drag
        // ended.
        QCOMPARE(view->scrollPosition().y(), before.y() + 21);
    }

    void positionModeBottomRight() {
        settings().setPresentKeys(0);  // Ctrl+C centres the window in the classic keys
        window().applyKeySet();
        QVERIFY(program_->mainImage.Create(200, 100, true, nullptr, 0, 0));
        window().placeWindow();
        QTest::keyClick(&window(), Qt::Key_PageDown, Qt::ControlModifier);
        // The option holds the command number of the chosen position, not an index.
        QCOMPARE(program_->settings.PosMode(), int(kCmdPosBottomRight));
        // The client area touches the screen's bottom-right corner; the frame lies outside.
        QWidget* client = window().view()->viewport();
        QCOMPARE(client->size(), QSize(200, 100));
        // Narrower than the full menu bar: one-letter titles.
        QVERIFY(window().frameGeometry().width() < window().fullMenuWidth());
        QCOMPARE(window().menuBar()->actions().first()->text(), QString("&F"));
        // The last client pixel, (199, 99), lies on the last screen pixel, (1023, 767), so the
        // client area starts at (824, 668). Centring below reckons with the whole frame instead.
        QCOMPARE(client->mapToGlobal(QPoint(199, 99)), QPoint(1023, 767));
        QTest::keyClick(&window(), Qt::Key_C, Qt::ControlModifier);  // centres the window
        const QRect frame = window().frameGeometry();
        QCOMPARE(frame.left(), (1024 - frame.width()) / 2);
        QCOMPARE(frame.top(), (768 - frame.height()) / 2);
    }

    void viewPaintsTheImageOverGrey() {
        const QString source = file("paint.bmp");
        writeTwoColorBmp(source.toStdString(), 200, 100, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(source));
        // Make the window larger than the image so that the surround shows.
        program_->settings.setAutoResize(0);
        window().resize(400, 300);
        QCoreApplication::processEvents();
        QImage shot = window().view()->viewport()->grab().toImage();
        // The picture is drawn unscaled from the top-left corner, with the first colour in its
        // upper half and the second below. The two grey samples lie to the right of its 200
        // columns and beneath its 100 rows.
        QCOMPARE(QColor(shot.pixel(10, 10)), QColor(255, 0, 0));
        QCOMPARE(QColor(shot.pixel(190, 90)), QColor(0, 0, 255));
        QCOMPARE(QColor(shot.pixel(300, 50)), ImageView::surroundColor());
        QCOMPARE(QColor(shot.pixel(50, 150)), ImageView::surroundColor());
    }

    void fullScreenOpensAndEscapeLeaves() {
        QVERIFY(program_->mainImage.Create(100, 50, true, nullptr, 0, 0));
        window().placeWindow();
        window().refreshMenuState();
        QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window().isFullScreenOpen());
        QWidget* full = fullScreenWidget();
        QVERIFY(full);
        QTest::keyClick(full, Qt::Key_Escape);
        QVERIFY(!window().isFullScreenOpen());

        // Another window taking the focus ends the view too.
        window().dispatch(kCmdFullScreen);
        QVERIFY(window().isFullScreenOpen());
        full = fullScreenWidget();
        QVERIFY(full);
        // The view must really have the focus before it can lose it. Activation arrives through
        // events, so both this step and the loss of focus are waited for.
        QApplication::setActiveWindow(full);
        QTRY_VERIFY(full->isActiveWindow());
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!window().isFullScreenOpen());
    }

    void desktopOptionsAreTakenOutOfTheArguments() {
        std::vector<std::string> args = {"vuzad-azi", "--display", "sixteen", "-style", "fusion", "a.bmp",
                                         "--display=palette", "--", "--odd.bmp"};
        // The pointers lead into the strings of args, so args must stay unchanged while argv is
        // used. The closing null is there because a program's argument list ends with one, and it
        // is not counted in argc.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = int(args.size());
        DesktopOptions options = takeDesktopOptions(argc, argv.data());
        QVERIFY(options.error.empty());
        QVERIFY(options.displayGiven);
        QVERIFY(options.display == DisplayClass::Palette);  // the last one given
        // Qt's own options stay for QApplication to take; then the rest names files.
        QCOMPARE(argc, 6);
        QCOMPARE(QString(argv[1]), QString("-style"));
        QCOMPARE(QString(argv[3]), QString("a.bmp"));
        // Copies what QApplication would leave after taking "-style fusion". The "--" is not a
        // file itself but ends the options, so "--odd.bmp" counts as a name in spite of its
        // dashes.
        char* afterQt[] = {argv[0], argv[3], argv[4], argv[5], nullptr};
        QCOMPARE(fileArguments(4, afterQt), std::vector<std::string>({"a.bmp", "--odd.bmp"}));

        std::vector<std::string> bad = {"vuzad-azi", "--display", "mono"};
        std::vector<char*> badArgv = {bad[0].data(), bad[1].data(), bad[2].data(), nullptr};
        // Has to be a variable, because takeDesktopOptions writes the new count back into it.
        int badArgc = 3;
        QVERIFY(!takeDesktopOptions(badArgc, badArgv.data()).error.empty());
    }

    void editsFromTheMenusFollowTheImage() {
        const QString source = file("edit.bmp");
        writeTwoColorBmp(source.toStdString(), 200, 100, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(source));
        QVERIFY(!window().files().changed);
        QVERIFY(!command(kCmdUndo)->isEnabled());

        command(kCmdRotateRight)->trigger();  // the window turns too
        // The window stays as wide as the one-letter menu titles.
        QCOMPARE(window().view()->viewport()->size(), QSize(std::max(100, window().shortMenuWidth()), 200));
        QCOMPARE(window().windowTitle(), QString("edit.bmp (100x200x16.7 million) - Vuzad Azi 1.2"));
        QVERIFY(window().files().changed);

        // The old top (red) is now the right half.
        QImage shot = window().view()->viewport()->grab().toImage();
        // The columns 20 and 80 lie on either side of the middle of a picture 100 wide, so they
        // show which colour each half has.
        QCOMPARE(QColor(shot.pixel(20, 5)), QColor(0, 0, 255));
        QCOMPARE(QColor(shot.pixel(80, 5)), QColor(255, 0, 0));

        command(kCmdFlipHorizontal)->trigger();
        shot = window().view()->viewport()->grab().toImage();
        QCOMPARE(QColor(shot.pixel(20, 5)), QColor(255, 0, 0));

        command(kCmdNegative)->trigger();  // keeps an undo copy
        shot = window().view()->viewport()->grab().toImage();
        // Only a difference from red is asked for; the exact colour of the negative is not part of
        // this case.
        QVERIFY(QColor(shot.pixel(20, 5)) != QColor(255, 0, 0));
        QAction* undo = command(kCmdUndo);
        QVERIFY(undo->isEnabled());
        undo->trigger();
        shot = window().view()->viewport()->grab().toImage();
        // Undo takes back the negative alone. Had the flip been undone as well, this pixel would
        // be blue again.
        QCOMPARE(QColor(shot.pixel(20, 5)), QColor(255, 0, 0));
    }

    void fullScreenFitsALargeImageOnBlack() {
        const QString source = file("wide.bmp");
        writeTwoColorBmp(source.toStdString(), 2000, 1000, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(source));
        // The scale is the smaller of the two fits: 1024 / 2000 = 0.512 gives 1024 x 512, and the
        // 256 rows left over are shared, 128 above and 128 below. The smaller picture is not
        // enlarged but only centred, at (1024 - 100) / 2 = 462 and (768 - 50) / 2 = 359.
        QCOMPARE(FullScreenView::pictureRect(2000, 1000, QSize(1024, 768)), QRect(0, 128, 1024, 512));
        QCOMPARE(FullScreenView::pictureRect(100, 50, QSize(1024, 768)), QRect(462, 359, 100, 50));
        command(kCmdFullScreen)->trigger();
        QWidget* full = fullScreenWidget();
        QVERIFY(full);
        QCOMPARE(full->size(), QSize(1024, 768));
        QImage shot = full->grab().toImage();
        // Row 20 lies in the black band above the picture, which covers rows 128 to 639; rows 140
        // and 630 are just inside its two ends.
        QCOMPARE(QColor(shot.pixel(500, 20)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(500, 140)), QColor(255, 0, 0));   // top of the picture
        QCOMPARE(QColor(shot.pixel(500, 630)), QColor(0, 0, 255));   // its bottom
        // Any message box leaves the view first.
        UiScript script;
        script.answerBox(1);
        showInfo("i");
        QVERIFY(!window().isFullScreenOpen());
    }

    // Shrunk to fit the screen, a picture is averaged as the zoomed window averages it.
    void fullScreenAveragesAShrunkPicture() {
        const QString source = file("stripes.bmp");
        // Twice as wide as the screen, so the scale is exactly one half and each screen pixel
        // stands for 2 x 2 picture pixels. Averaged, the stripes become an even grey of 128, while
        // picking single pixels would leave stripes.
        writeStripedBmp(source.toStdString(), 2048, 1024);
        QVERIFY(openDirect(source));
        command(kCmdFullScreen)->trigger();
        QWidget* full = fullScreenWidget();
        QVERIFY(full);
        const QImage shot = full->grab().toImage();
        QCOMPARE(shot.size(), QSize(1024, 768));
        const QRect picture(0, 128, 1024, 512);
        QCOMPARE(FullScreenView::pictureRect(2048, 1024, shot.size()), picture);
        // Counts the wrong pixels among the 524288 of the picture, so that one comparison reports
        // how many there are.
        int stray = 0;
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); ++x)
                stray += shot.pixel(x, y) != qRgb(128, 128, 128);
        QCOMPARE(stray, 0);
        // Row 127 is the last one above the picture, so the averaging must not spread into the
        // black band.
        QCOMPARE(QColor(shot.pixel(500, 127)), QColor(Qt::black));
        QTest::keyClick(full, Qt::Key_Escape);
        QTRY_VERIFY(!window().isFullScreenOpen());
    }

    void diagnosisNamesTheDisplay() {
        UiScript script;
        QString text, layout;
        script.answerBox(1, &text, &layout);
        window().dispatch(kCmdDiagnosis);
        // Only the fixed opening is compared, as what follows depends on the display in use.
        QVERIFY(text.startsWith("Device is in "));
        QVERIFY(text.contains("You can set the Quantizing options to TRUE color."));
        QCOMPARE(layout, QString("dlg63"));
    }
};

// A class with Q_OBJECT declared in a source file needs its moc output included in that same file,
// after the class. Without it the meta-object would be undefined and the slots could not be found
// and run.
VUZAD_DESKTOP_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
