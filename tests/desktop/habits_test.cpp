// The habits people bring from other programs, through the real window: the present-day keys
// and the menus that show them, the files of the command line, a window the user sizes, large
// pictures opened fitted, and the open dialogs.
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>

#include "desktop_support.h"
#include "shell/program_state.h"

namespace {
// The colour of a pixel as 0xRRGGBB.
std::uint32_t pixel(const DIBImage& image, int x, int y) {
    // The row pointer is used only while this lock lives; the lock goes on return, so the function
    // hands out a value and no pointer into the picture.
    ImageLock lock(image);
    // Three bytes a pixel, so the picture must be a 24-bit one. Nothing checks x and y, which have
    // to lie inside it.
    const std::uint8_t* p = image.RowPtr(y) + 3 * x;
    // The bytes lie blue, green, red: 00 00 FF in memory comes out as 0xFF0000.
    return std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
}
}  // namespace

// The test slots share no window: init starts one before a test and cleanup stops it after, so a
// setting or picture is set up again by the test that needs it. The helpers below work on that
// running window.
class HabitsTest : public DesktopTest {
    Q_OBJECT

    void useKeys(bool presentDay) {
        // Storing the setting comes first, then applyKeySet brings the open window into line with
        // it; a test may therefore switch sets midway.
        settings().setPresentKeys(presentDay);
        window().applyKeySet();
    }
    // Writes a small picture and returns its name.
    QString picture(const QString& name, int w = 40, int h = 30, std::uint32_t top = 0xFF0000) {
        // The lower colour is fixed at blue, so a top colour other than blue tells the two parts
        // apart. The name may hold a folder, as in "shots/img2.bmp", but that folder must exist
        // already.
        const QString path = file(name);
        writeTwoColorBmp(path.toStdString(), w, h, top, 0x0000FF);
        return path;
    }
    QString title() const { return window_->windowTitle(); }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to the window itself, and the events it leaves in the queue are worked off
        // before the caller checks anything.
        QTest::keyClick(window_.get(), Qt::Key(k), modifiers);
        QCoreApplication::processEvents();
    }

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    void presentDayKeysDoWhatOtherProgramsDo() {
        useKeys(true);
        const QString path = picture("keys.bmp");
        QVERIFY(openDirect(path));
        // The part after the tab is the key the menu shows, so these two lines check the menus and
        // not yet the keys.
        QCOMPARE(command(kCmdCopy)->text(), QString("&Copy\tCtrl+C"));
        QCOMPARE(command(kCmdSave)->text(), QString("&Save\tCtrl+S"));

        // Emptied first, so that a picture found there afterwards can only come from this Ctrl+C.
        QGuiApplication::clipboard()->clear();
        // With the classic keys Ctrl+C centres the window, which shows in this setting. Its former
        // value is kept to prove that the old meaning is gone.
        const int posMode = settings().PosMode();
        key(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage() ||
                QGuiApplication::clipboard()->mimeData()->hasFormat("image/bmp"));
        QCOMPARE(int(settings().PosMode()), posMode);  // the window stays where it is

        // Delete without an area leaves the picture; with one it clears the area.
        key(Qt::Key_Delete);
        // The point (5, 5) is in the red upper part and also inside the area dragged below from
        // (2, 2) to (20, 10), so this one pixel answers for both cases of Delete.
        QCOMPARE(pixel(image(), 5, 5), 0xFF0000u);
        QVERIFY(!window().files().changed);
        drag({2, 2}, {20, 10});
        QVERIFY(program_->selection.exists());
        key(Qt::Key_Delete);
        QVERIFY(pixel(image(), 5, 5) != 0xFF0000u);
        QVERIFY(window().files().changed);
        // Undo is judged by the pixel alone: cleared by Delete, it must be red again.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pixel(image(), 5, 5), 0xFF0000u);

        // Escape drops an area.
        drag({2, 2}, {20, 10});
        QVERIFY(program_->selection.exists());
        key(Qt::Key_Escape);
        QVERIFY(!program_->selection.exists());

        // Ctrl+S saves the change into the file.
        settings().setWarnAllSaves(0);
        drag({2, 2}, {20, 10});
        key(Qt::Key_Delete);
        // Read after Delete but before Ctrl+S: the clearing has so far touched only the picture in
        // memory, so a difference afterwards is the work of the save.
        const std::vector<std::uint8_t> before = fileBytes(path.toStdString());
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!window().files().changed);
        QVERIFY(fileBytes(path.toStdString()) != before);

        // F11 opens the full-screen view.
        key(Qt::Key_F11);
        QVERIFY(window().isFullScreenOpen());
        window().leaveFullScreen();
    }

    void classicKeysStayWhereTheyWere() {
        useKeys(false);
        QVERIFY(openDirect(picture("classic.bmp")));
        QCOMPARE(command(kCmdCopy)->text(), QString("&Copy\tCtrl+Ins"));
        // No tab and no key: in the classic set Save has a menu entry without a shortcut.
        QCOMPARE(command(kCmdSave)->text(), QString("&Save"));
        key(Qt::Key_C, Qt::ControlModifier);
        // The same key that copies in the other set changes the position mode here.
        QCOMPARE(int(settings().PosMode()), int(kCmdPosCentre));
        key(Qt::Key_Delete);  // no key of the classic set
        // Delete is tried once without an area and once with this one, and neither may mark the
        // picture as changed. The area is left standing for the last step.
        drag({2, 2}, {20, 10});
        key(Qt::Key_Delete);
        QVERIFY(!window().files().changed);
        // Turned on, the keys and the menus change at once.
        useKeys(true);
        QCOMPARE(command(kCmdCopy)->text(), QString("&Copy\tCtrl+C"));
        // This works on the area dragged under the classic keys. Without it Delete would change
        // nothing, and the check would fail even with the right keys.
        key(Qt::Key_Delete);
        QVERIFY(window().files().changed);
    }

    void arrowsStepWhenThereIsNothingToScroll() {
        useKeys(true);
        // The names depend on natural order: by number a2 comes before a10, while plain character
        // order would put a10 first.
        const QString a = picture("a2.bmp"), b = picture("a10.bmp", 40, 30, 0x00FF00);
        QVERIFY(openDirect(a));
        key(Qt::Key_Right);
        QCOMPARE(window().files().currentPath, b.toStdString());
        key(Qt::Key_Left);
        QCOMPARE(window().files().currentPath, a.toStdString());
        // A picture larger than the window: the arrows scroll it.
        settings().setFitLarge(0);
        const QString big = picture("a1.bmp", 3000, 2000);
        QVERIFY(openDirect(big));
        // The arrows choose by the scroll range, so the test makes sure there is one before it
        // presses a key.
        QVERIFY(window().view()->rangeX() > 0);
        key(Qt::Key_Right);
        // The folder has other pictures to step to, so an unchanged path together with a moved
        // view shows that Right scrolled.
        QCOMPARE(window().files().currentPath, big.toStdString());
        QVERIFY(window().view()->scrollPosition().x() > 0);
    }

    void theCommandLineShowsTheFirstFileAndStepsThroughTheRest() {
        // Given as c, a, b on purpose for the checks below: sorting by name would give other
        // places in the title than 1, 2 and 3 for these files.
        const QString c = picture("c.bmp", 30, 20), a = picture("a.bmp", 40, 30), b = picture("b.bmp", 50, 40);
        window().openAfterStart({c.toStdString(), a.toStdString(), b.toStdString()});
        // The opening may happen later in the event loop, hence the waiting comparison.
        QTRY_COMPARE(window().files().currentPath, c.toStdString());
        QVERIFY2(title().startsWith("c.bmp [1 of 3]"), qPrintable(title()));
        run(kCmdNextInFolder);
        QCOMPARE(window().files().currentPath, a.toStdString());
        QVERIFY2(title().startsWith("a.bmp [2 of 3]"), qPrintable(title()));
        run(kCmdPreviousInFolder);
        // The first step back goes from 2 to 1, the second wraps round from 1 to 3, the last file
        // of the list.
        run(kCmdPreviousInFolder);
        QCOMPARE(window().files().currentPath, b.toStdString());
        QVERIFY2(title().startsWith("b.bmp [3 of 3]"), qPrintable(title()));
    }

    void aFolderOnTheCommandLineOpensItsFirstPicture() {
        // The folder has to be there before the pictures can be written into it.
        QVERIFY(QDir(dir_->path()).mkdir("shots"));
        for (const char* name : {"shots/img10.bmp", "shots/img9.bmp", "shots/img2.bmp"})
            picture(name);
        // By name this would come before img2.bmp. It must neither open nor count, which is why
        // the title says 3 and not 4.
        std::ofstream(file("shots/img1.txt").toStdString()) << "not a picture\n";
        window().openAfterStart({file("shots").toStdString()});
        QTRY_COMPARE(window().files().currentPath, file("shots/img2.bmp").toStdString());
        QTRY_VERIFY2(title().startsWith("img2.bmp [1 of 3]"), qPrintable(title()));
    }

    void theUsersSizeStandsUntilTheNextPicture() {
        // The whole test rests on this default: with automatic sizing off, the window would keep
        // its size for another reason.
        QVERIFY(settings().AutoResize());
        QVERIFY(openDirect(picture("small.bmp", 200, 150)));
        QWidget* client = window().view()->viewport();
        QTRY_COMPARE(client->size(), QSize(200, 150));
        window().resize(600, 450);
        QTRY_COMPARE(window().size(), QSize(600, 450));
        // The size has been reached once; letting the waiting events run and comparing again
        // catches a late resize back to the picture.
        QCoreApplication::processEvents();
        QCOMPARE(window().size(), QSize(600, 450));
        // An edit keeps the size too; the next picture brings the window to it again.
        run(kCmdFlipHorizontal);
        QCOMPARE(window().size(), QSize(600, 450));
        // A file that cannot be read brings no picture, so the size stands as well.
        QFile empty(file("empty.bmp"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        UiScript script;
        // Set up before the open, because the warning comes up during it and needs someone to
        // press its button.
        script.then([] { return UiScript::messageBox() != nullptr; },
                    [] { UiScript::messageBox()->findChild<QPushButton*>("ctl1")->click(); });
        QVERIFY(!openDirect(empty.fileName()));
        QTRY_VERIFY(script.finished());
        QCoreApplication::processEvents();
        QCOMPARE(window().size(), QSize(600, 450));
        QVERIFY(openDirect(picture("next.bmp", 220, 160)));
        QTRY_COMPARE(client->size(), QSize(220, 160));
    }

    void largePicturesOpenFittedAndCentred() {
        const QString big = picture("big.bmp", 3000, 1000);
        QVERIFY(openDirect(big));
        ImageView* view = window().view();
        QTRY_VERIFY(view->fitting());
        QVERIFY(view->zoom() < 1);
        QCOMPARE(image().Width(), 3000);  // the picture itself is untouched
        QCOMPARE(view->rangeX(), 0);
        // Wider than high: the room is above and below, shared evenly.
        const QSize client = view->viewport()->size();
        // For example, in a view 600 wide and 400 high the zoom would be 0.2, the picture 200
        // high, and the margin (400 - 200) / 2 = 100 above it.
        const int shownH = int(1000 * view->zoom());
        QCOMPARE(view->fitMargin(), QPoint(0, (client.height() - shownH) / 2));
        QImage shot = view->viewport()->grab().toImage();
        // Two pixels above the middle is still the red upper half; row 1 at the same x lies in the
        // margin and shows the surround.
        QCOMPARE(QColor(shot.pixel(client.width() / 2, client.height() / 2 - 2)), QColor(255, 0, 0));
        QCOMPARE(QColor(shot.pixel(client.width() / 2, 1)), ImageView::surroundColor());
        QVERIFY2(title().contains("%"), qPrintable(title()));

        settings().setFitLarge(0);
        // The same file is opened again, since the option is tested on a fresh opening.
        QVERIFY(openDirect(big));
        QCOMPARE(view->zoom(), 1.0);
        QVERIFY(view->rangeX() > 0);
        // A picture that fits is shown at its size whatever the option says.
        settings().setFitLarge(1);
        QVERIFY(openDirect(picture("fits.bmp", 100, 80)));
        QCOMPARE(view->zoom(), 1.0);
    }

    void theOpenDialogListsAllPicturesInNaturalOrder() {
        // The files hold a single "x" and are no real pictures, so the list has to go by their
        // names. Character order would put p10 before p9.
        for (const char* name : {"p10.bmp", "p9.png", "P2.jpg", "notes.txt"})
            std::ofstream(file(name).toStdString()) << "x";
        window().files().dialogDirectory = dir_->path().toStdString();
        UiScript script;
        QStringList listed;
        QString firstType;
        script.onDialog("openFileDialog", [&](QDialog* d) {
            firstType = d->findChild<QComboBox*>("ctl1136")->itemText(0);
            auto* files = d->findChild<QListWidget*>("ctl1120");
            for (int i = 0; i < files->count(); ++i)
                listed << files->item(i)->text();
            // The names are copied out before this press closes the dialog; its widgets are not
            // touched after that.
            d->findChild<QPushButton*>("ctl2")->click();
        });
        command(kCmdOpen)->trigger();
        QVERIFY(script.finished());
        QVERIFY2(firstType.startsWith("All pictures ("), qPrintable(firstType));
        QCOMPARE(listed, QStringList({"P2.jpg", "p9.png", "p10.bmp"}));
    }

    void theDesktopsOwnDialogOpensThePicture() {
        settings().setDesktopDialogs(1);
        const QString path = picture("chosen.bmp");
        window().files().dialogDirectory = dir_->path().toStdString();
        UiScript script;
        QStringList filters;
        script.onDialog("desktopOpenDialog", [&](QDialog* d) {
            // The cast is unchecked and relies on the object name awaited above belonging to a
            // QFileDialog.
            auto* dialog = static_cast<QFileDialog*>(d);
            filters = dialog->nameFilters();
            dialog->selectFile(path);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        command(kCmdOpen)->trigger();
        QVERIFY(script.finished());
        QVERIFY2(!filters.isEmpty() && filters.first().startsWith("All pictures (*.jpg *.jpeg"), qPrintable(filters.join('|')));
        QCOMPARE(window().files().currentPath, path.toStdString());
        QCOMPARE(image().Width(), 40);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so moc's output has to be included after it.
VUZAD_DESKTOP_TEST_MAIN(HabitsTest)
#include "habits_test.moc"
