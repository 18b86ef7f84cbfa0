// The window keeps what the user has: a file that fails to open leaves the picture and its
// title, a shrunk picture is not written over its file unasked, Delete goes to the trash,
// the end of the session asks about a change, a dropped file opens, Escape ends a slideshow,
// and a pasted picture's transparency is laid on the background colour.

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "desktop_support.h"
#include "multi/run_state.h"
#include "services/command_numbers.h"

namespace {
// The pixel as 0xRRGGBB.
std::uint32_t pixelAt(DIBImage& image, int x, int y) {
    ImageLock lock(image);
    const std::uint8_t* p = image.RowPtr(y) + 3 * x;
    return std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
}
}  // namespace

class KeepingWorkTest : public DesktopTest {
    Q_OBJECT

    void drop(const QStringList& paths) { dropFiles(window(), paths); }
    std::string path(const char* name) { return file(name).toStdString(); }

private slots:
    void init() {
        QVERIFY(startWindow());
        settings().setWarnAllSaves(0);
    }
    void cleanup() { stopWindow(); }

    // While the short file's warning is up, the image already has the new file's size but not
    // its name: the title must not pair them. Once refused, the former picture is back.
    void aFailedOpenKeepsThePictureAndTheTitleNeverMixesTwoFiles() {
        writeTwoColorBmp(path("a.bmp"), 40, 30, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(file("a.bmp")));
        window().files().changed = true;
        const QString before = window().windowTitle();
        QVERIFY2(before.startsWith("a.bmp (40x30"), qPrintable(before));
        BitmapFixture{.width = 64, .height = 48, .bits = 24, .rows = std::vector<std::uint8_t>(64 * 3 * 48, 0x55), .shortBy = 300}
            .writeTo(path("short.bmp"));

        UiScript script;
        QString during, said;
        script.then([] { return UiScript::messageBox() != nullptr; }, [&] {
            window().updateTitle();
            during = window().windowTitle();
            QDialog* box = UiScript::messageBox();
            said = box->findChild<QLabel*>("ctl102")->text();
            box->findChild<QPushButton*>("ctl1")->click();
        });
        QVERIFY(!openDirect(file("short.bmp")));
        QTRY_VERIFY(script.finished());
        QVERIFY2(said.startsWith("Short file"), qPrintable(said));
        QVERIFY2(!during.contains("64x48"), qPrintable(during));
        QCOMPARE(window().windowTitle(), before);
        QCOMPARE(image().Width(), 40);
        QCOMPARE(window().files().currentPath, path("a.bmp"));
        QVERIFY(window().files().changed);
        QVERIFY(command(kCmdSave)->isEnabled());
    }

    void aShrunkPictureSavedOverItsFileAsksAndEnterAnswersNo() {
        settings().setResizeOnLoad(102);  // only shrink
        writeTwoColorBmp(path("wide.bmp"), 3000, 20, 0x00FF00, 0xFFFF00);
        const std::vector<std::uint8_t> original = fileBytes(path("wide.bmp"));
        QVERIFY(openDirect(file("wide.bmp")));
        QVERIFY(image().Width() < 3000);
        UiScript script;
        QString said;
        script.then([] { return UiScript::messageBox() != nullptr; }, [&] {
            said = UiScript::messageBox()->findChild<QLabel*>("ctl102")->text();
            QTest::keyClick(UiScript::messageBox(), Qt::Key_Return);
        });
        run(kCmdSave);
        QTRY_VERIFY(script.finished());
        QVERIFY2(said.startsWith("This picture was made smaller when it was loaded.") && said.contains("3000 x 20"),
                 qPrintable(said));
        QVERIFY(fileBytes(path("wide.bmp")) == original);
    }

    // The home trash need not be there yet: it is made, and the file goes nowhere else.
    void deleteMovesTheFileToTheTrash() {
        const QString data = dir_->filePath("data");
        const QByteArray formerData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.toUtf8());
        writeTwoColorBmp(path("gone.bmp"), 8, 8, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(file("gone.bmp")));
        UiScript script;
        QString said;
        script.answerBox(1, &said);
        run(kCmdDeleteFile);
        QTRY_VERIFY(script.finished());
        qputenv("XDG_DATA_HOME", formerData);
        QVERIFY2(said.startsWith("Move this file to the trash?"), qPrintable(said));
        QVERIFY(!QFile::exists(file("gone.bmp")));
        QVERIFY(QFile::exists(data + "/Trash/files/gone.bmp"));
        QVERIFY(QFile::exists(data + "/Trash/info/gone.bmp.trashinfo"));
        QVERIFY(!QFile::exists(file("files/gone.bmp")));
        QCOMPARE(image().Width(), 8);  // the picture stays shown
    }

    void theEndOfTheSessionAsksAboutAChangeAsExitDoes() {
        writeTwoColorBmp(path("a.bmp"), 8, 8, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(file("a.bmp")));
        QVERIFY(window().allowEndOfSession(true));  // nothing changed: nothing asked
        window().files().changed = true;
        QVERIFY(window().allowEndOfSession(false));  // no leave to ask: the session is not held up

        UiScript cancel;
        QString said;
        cancel.answerBox(998, &said);
        QVERIFY(!window().allowEndOfSession(true));
        QCOMPARE(said, QString("Image was changed, do you wish to save it?"));
        QVERIFY(window().files().changed);

        QVERIFY(QFile::remove(file("a.bmp")));
        UiScript yes;
        yes.answerBox(1);
        QVERIFY(window().allowEndOfSession(true));
        QVERIFY(!window().files().changed);
        QVERIFY(QFile::exists(file("a.bmp")));  // saved before the session ends
        // The window listens for the session manager's request (disconnect finds the link).
        QVERIFY(QObject::disconnect(qApp, &QGuiApplication::commitDataRequest, &window(), nullptr));
    }

    void aDroppedFileOpensInTheWindowAfterTheChangeQuestion() {
        writeTwoColorBmp(path("a.bmp"), 8, 8, 0xFF0000, 0x0000FF);
        writeTwoColorBmp(path("b.bmp"), 12, 6, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(file("a.bmp")));
        window().files().changed = true;
        UiScript cancel;
        cancel.answerBox(998);
        drop({file("b.bmp")});
        QTRY_VERIFY(cancel.finished());
        QTest::qWait(0);
        QCOMPARE(window().files().currentPath, path("a.bmp"));

        UiScript no;
        no.answerBox(2);
        drop({file("b.bmp")});
        QTRY_COMPARE(window().files().currentPath, path("b.bmp"));
        QCOMPARE(image().Width(), 12);
        QVERIFY(!program_->run.isRunActive());
    }

    void escapeEndsAnInteractiveSlideshow() {
        writeTwoColorBmp(path("one.bmp"), 30, 8, 0xFF0000, 0x0000FF);
        writeTwoColorBmp(path("two.bmp"), 50, 8, 0xFF0000, 0x0000FF);
        settings().setDropTo(kRunSlideshow);
        settings().setSSFullScreen(0);
        settings().setSSAuto(0);
        settings().setSSCycle(0);
        UiScript script;
        script.then([&] { return program_->run.isWaiting(); },
                    [&] { QTest::keyClick(window().view()->viewport(), Qt::Key_Escape); });
        drop({file("one.bmp"), file("two.bmp")});
        QTRY_VERIFY(script.finished() && !program_->run.isRunActive());
        QCOMPARE(image().Width(), 30);  // the second slide never came
    }

    void aPastedPictureWithTransparencyLiesOnTheBackgroundColour() {
        writeTwoColorBmp(path("a.bmp"), 16, 16, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(file("a.bmp")));
        settings().setCBackR(10);
        settings().setCBackG(20);
        settings().setCBackB(30);
        QImage picture(3, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
        picture.setPixel(1, 0, qRgba(200, 100, 0, 128));
        picture.setPixel(2, 0, qRgba(255, 255, 255, 255));
        QGuiApplication::clipboard()->setImage(picture);
        window().refreshMenuState();
        run(kCmdPaste);
        QCOMPARE(program_->areaImage.Width(), 3);
        QCOMPARE(pixelAt(program_->areaImage, 0, 0), 0x0A141Eu);
        // (a * c + (255 - a) * bg + 127) / 255 for each channel
        const auto blend = [](int c, int bg) { return std::uint32_t((128 * c + 127 * bg + 127) / 255); };
        QCOMPARE(pixelAt(program_->areaImage, 1, 0), blend(200, 10) << 16 | blend(100, 20) << 8 | blend(0, 30));
        QCOMPARE(pixelAt(program_->areaImage, 2, 0), 0xFFFFFFu);
    }
};

VUZAD_DESKTOP_TEST_MAIN(KeepingWorkTest)
#include "keeping_work_test.moc"
