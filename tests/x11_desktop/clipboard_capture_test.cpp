// The clipboard and screen capture against other programs on a real X server: xclip puts a
// picture on the clipboard and reads ours back; ImageMagick's display shows a picture that
// Capture > Window takes pixel for pixel.

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>

#include "../desktop/desktop_support.h"
#include "core/clipboard_dib.h"
#include "core/image_lock.h"
#include "platform/qt/desktop_host.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

namespace {
// Reads three bytes per pixel in blue, green, red order, so it suits true-colour images only: x =
// 5 starts at byte 15. Nothing checks x and y against the image size. The lock is held until the
// colour has been read.
QRgb pixel(const DIBImage& image, int x, int y) {
    ImageLock lock(image);
    const std::uint8_t* p = image.RowPtr(y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
}

// A picture no screen shows by chance: colour bands across, a gradient down.
QImage testPicture(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    // The mask wraps the bands and the gradient: x = 7 gives red 259 & 255 = 3. Blue drops from
    // 200 to 40 at half the width, so a mirrored picture would not match.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb((x * 37) & 255, (y * 11) & 255, x < w / 2 ? 200 : 40));
    return picture;
}

// Null until the picker is on screen, so the scripts can poll it as their condition before they
// click.
QWidget* picker() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "capturePicker" && w->isVisible())
            return w;
    return nullptr;
}

// Both events go straight to the widget and are handled before sendEvent returns. The widget must
// outlive the press, since the release goes to it too. The release names no button as still held,
// as Qt does for real input.
void click(QWidget* w, QPoint global) {
    const QPoint at = w->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
}  // namespace

class ClipboardCaptureTest : public DesktopTest {
    Q_OBJECT

    void run(int n) {
        // This run hides the base class's, so each command in the tests below starts from
        // refreshed menu state.
        window().refreshMenuState();
        DesktopTest::run(n);
    }
    // Runs a program to its end while this one goes on answering the X server.
    QByteArray runTool(const QStringList& args, int timeout = 10000) {
        // Blocking in waitForFinished would stall xclip when it asks this process for the
        // clipboard, so qWait keeps events flowing between checks. A program that won't start
        // gives an empty result; one that overruns the timeout gives what it has written so far
        // and is killed with the QProcess.
        QProcess tool;
        tool.start(args.first(), args.mid(1));
        if (!tool.waitForStarted())
            return {};
        QElapsedTimer clock;
        clock.start();
        while (tool.state() != QProcess::NotRunning && clock.elapsed() < timeout)
            QTest::qWait(20);
        return tool.readAllStandardOutput();
    }

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    void pastesWhatAnotherProgramPutThere() {
        const QImage picture = testPicture(30, 20);
        const QString png = dir_->filePath("from-xclip.png");
        QVERIFY(picture.save(png));
        runTool({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", png});
        // The Edit menu asks the clipboard again each time it opens.
        QMenu* edit = nullptr;
        for (QMenu* m : window().findChildren<QMenu*>())
            if (m->title() == "&Edit")
                edit = m;
        QVERIFY(edit);
        QAction* paste = command(kCmdPaste);
        // Each poll emits the signal again before reading the action, because news of the new
        // clipboard owner arrives in its own time. The inner parentheses keep the comma from
        // splitting the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT((emit edit->aboutToShow(), paste->isEnabled()), 5000);
        run(kCmdPaste);
        QCOMPARE(image().Width(), 30);
        QCOMPARE(image().Height(), 20);
        // PNG is lossless, so not one of the 600 pixels may differ. Counting them gives one result
        // instead of a check per pixel.
        int differing = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                differing += pixel(image(), x, y) != picture.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    void anotherProgramReadsWhatWasCopied() {
        const QString bmp = dir_->filePath("two.bmp");
        writeTwoColorBmp(bmp.toStdString(), 40, 30, 0xFF0000, 0x00FF00);
        QVERIFY(window().fileCommands().openNamedFile(bmp.toStdString()));
        run(kCmdCopy);
        // TARGETS asks the clipboard's owner, here this process, for the list of formats it
        // offers.
        const QByteArray targets = runTool({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"});
        QVERIFY2(targets.contains("image/bmp"), targets.constData());
        const QByteArray dib = runTool({"xclip", "-selection", "clipboard", "-t", "image/bmp", "-o"});
        DIBImage back;
        QCOMPARE(int(ReadClipboardDib(reinterpret_cast<const std::uint8_t*>(dib.constData()), std::size_t(dib.size()), back)),
                 int(DibReadResult::Ok));
        QCOMPARE(back.Width(), 40);
        QCOMPARE(pixel(back, 5, 5), qRgb(255, 0, 0));
        // Row 25 of 30 lies in the lower half; a picture turned upside down would show red here.
        QCOMPARE(pixel(back, 5, 25), qRgb(0, 255, 0));
        // The same copy is fetched as PNG and decoded by Qt, independently of the program's own
        // DIB reader.
        const QByteArray png = runTool({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"});
        const QImage seen = QImage::fromData(png, "PNG");
        QCOMPARE(seen.size(), QSize(40, 30));
        QCOMPARE(seen.pixel(5, 25), qRgb(0, 255, 0));
    }

    void capturesTheWholeDesktop() {
        run(kCmdCaptureDesktop);
        QTRY_VERIFY(window().isVisible());
        // These sizes hold only on an X server whose screen is 1024 by 768.
        QCOMPARE(image().Width(), 1024);
        QCOMPARE(image().Height(), 768);
    }

    void capturesAnotherProgramsWindow() {
        const QImage picture = testPicture(160, 120);
        const QString png = dir_->filePath("shown.png");
        QVERIFY(picture.save(png));
        QProcess display;
        display.start("display", {"-geometry", "+400+300", "-borderwidth", "0", png});
        QVERIFY(display.waitForStarted());
        // Wait until the picture is on the screen.
        QScreen* screen = QGuiApplication::primaryScreen();
        // Pixel (150, 110) is near the far corner, at (550, 410) on the screen, and should read
        // (174, 186, 40).
        QTRY_VERIFY_WITH_TIMEOUT(screen->grabWindow(0, 400, 300, 160, 120).toImage().pixel(150, 110) == picture.pixel(150, 110),
                                 10000);
        // The script is set up before the command runs, ready for the moment the picker appears.
        // Its click at (450, 350) falls 50 pixels inside the picture, which starts at (400, 300).
        UiScript script;
        script.then([] { return picker() != nullptr; }, [] { click(picker(), QPoint(450, 350)); });
        run(kCmdCaptureWindow);
        QTRY_VERIFY(script.finished());
        display.kill();
        display.waitForFinished();
        QCOMPARE(image().Width(), 160);
        QCOMPARE(image().Height(), 120);
        int differing = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                differing += pixel(image(), x, y) != picture.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    // Press and release at the same point span an area of no width or height. The refusal must
    // leave the image empty, as it was at the start, and bring the window back.
    void anAreaWithoutSizeIsRefused() {
        UiScript script;
        QString said;
        script.then([] { return picker() != nullptr; }, [] { click(picker(), QPoint(100, 100)); });
        script.answerBox(1, &said);
        run(kCmdCaptureDesktopArea);
        QTRY_VERIFY(script.finished());
        QCOMPARE(said, QString("Can't capture an area with NULL dimension."));
        QVERIFY(image().IsEmpty());
        QTRY_VERIFY(window().isVisible());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Windows come and go between tests, and Qt would otherwise quit the application when the last
    // one closes.
    app.setQuitOnLastWindowClosed(false);
    ClipboardCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "clipboard_capture_test.moc"
