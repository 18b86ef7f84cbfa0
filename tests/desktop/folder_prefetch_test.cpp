// Stepping through a folder: what is shown is what the file holds now, and the window is
// never painted without a picture between two of them, whether the next one was decoded
// ahead or is read on the step.
#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <cstring>
#include <ctime>

#include "formats/dispatch.h"
#include "services/command_numbers.h"
#include "services/progress.h"
#include "shell/picture_prefetch.h"
#include "tests/desktop/desktop_support.h"

namespace {
// Records what the window shows: after each paint of the view, the next pass of the event
// loop looks at the window's backing store, and a frame with the grey surround where the
// picture lies counts as blank. With keepPainting the view is asked to paint on every pass.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* viewport, QSize picture, bool keepPainting = false)
        : viewport_(viewport), picture_(picture), keepPainting_(keepPainting) {
        viewport->installEventFilter(this);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    ~PaintWatch() override { viewport_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (!isIdle())
                ++paintsWhileBusy;
            unseen_ = true;
        }
        return false;
    }
    // The blank frames, the last paint included.
    int blankPaints() {
        look();
        return blank_;
    }
    int paints = 0, paintsWhileBusy = 0;

private:
    void look() {
        if (unseen_) {
            unseen_ = false;
            QWidget* window = viewport_->window();
            const QImage frame = window->screen()->grabWindow(window->winId()).toImage();
            const QPoint origin = viewport_->mapTo(window, QPoint(0, 0));
            const QRect area = QRect(origin, picture_) & QRect(origin, viewport_->size()) & frame.rect();
            if (area.isEmpty() || showsSurround(frame, area))
                ++blank_;
        }
        if (keepPainting_)
            viewport_->update();
    }
    static bool showsSurround(const QImage& frame, const QRect& area) {
        const QRgb surround = ImageView::surroundColor().rgb();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (frame.pixel(x, y) == surround)
                    return true;
        return false;
    }
    QWidget* viewport_;
    QSize picture_;
    bool keepPainting_;
    QTimer timer_;
    bool unseen_ = false;
    int blank_ = 0;
};
}  // namespace

// A 4-bit bitmap of one colour index of sixteen greys: its reader pumps on every row, so a
// window that paints while a file is read is seen doing it. shortBy cuts the file short.
void writeGreyBmp(const std::string& path, int w, int h, int index, std::size_t shortBy = 0) {
    std::vector<std::uint32_t> greys(16);
    for (int i = 0; i < 16; ++i)
        greys[i] = std::uint32_t(i * 0x111111);
    const std::vector<std::uint8_t> rows(std::size_t((w * 4 + 31) / 32 * 4) * h, std::uint8_t(index * 0x11));
    BitmapFixture{.width = w, .height = h, .bits = 4, .colors = greys, .rows = rows, .colorsUsed = 16, .shortBy = shortBy}
        .writeTo(path);
}

class FolderPrefetchTest : public DesktopTest {
    Q_OBJECT

    bool showsWhatTheFileHolds(const QString& path) {
        DIBImage read;
        if (!loadFile(program_->engine, read, path.toStdString()) || read.Handle().size() != image().Handle().size())
            return false;
        return std::memcmp(read.Handle().data(), image().Handle().data(), read.Handle().size()) == 0;
    }

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    // A TIFF file of pages decoded ahead is shown at its first page and still knows its pages.
    void aTiffFileDecodedAheadKnowsItsPages() {
        writeGreyBmp(file("p1.bmp").toStdString(), 32, 24, 3);
        writeGreyBmp(file("p2.bmp").toStdString(), 32, 24, 4);
        TIFF* tif = TIFFOpen(file("p3.tif").toStdString().c_str(), "w");
        QVERIFY(tif);
        for (int page = 0; page < 3; ++page) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16 + page);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            std::vector<std::uint8_t> row(std::size_t(16 + page), 90);
            for (std::uint32_t y = 0; y < 8; ++y)
                TIFFWriteScanline(tif, row.data(), y, 0);
            TIFFWriteDirectory(tif);
        }
        TIFFClose(tif);
        QVERIFY(openDirect(file("p1.bmp")));
        QTest::keyClick(&window(), Qt::Key_Space);  // read as usual: nothing was ahead yet
        QTRY_VERIFY(window().prefetch().holds(file("p3.tif").toStdString()));
        QTest::keyClick(&window(), Qt::Key_Space);
        QCOMPARE(window().files().currentName, std::string("p3.tif"));
        QCOMPARE(window().files().pages, 3);
        QVERIFY2(window().windowTitle().contains("[page 1 of 3]"), qPrintable(window().windowTitle()));
        QTest::keyClick(&window(), Qt::Key_PageDown, Qt::ShiftModifier);
        QCOMPARE(image().Width(), 17);
    }

    // Space onto the picture decoded ahead and Backspace onto the one kept show them at once,
    // with no empty paint; a picture rewritten after its decode is read again.
    void stepsOntoPicturesDecodedAhead() {
        for (int i = 0; i < 4; ++i)
            writeGreyBmp(file(QStringLiteral("p%1.bmp").arg(i + 1)).toStdString(), 320, 240, 3 + i);
        QVERIFY(openDirect(file("p1.bmp")));
        QTest::keyClick(&window(), Qt::Key_Space);  // read as usual: nothing was ahead yet
        QCOMPARE(window().files().currentName, std::string("p2.bmp"));
        QTRY_VERIFY(window().prefetch().holds(file("p3.bmp").toStdString()));

        PaintWatch watch(window().view()->viewport(), QSize(320, 240));
        QTest::keyClick(&window(), Qt::Key_Space);
        QCOMPARE(window().files().currentName, std::string("p3.bmp"));
        QVERIFY(showsWhatTheFileHolds(file("p3.bmp")));
        QTRY_VERIFY(watch.paints > 0);
        QCOMPARE(watch.blankPaints(), 0);
        QVERIFY(window().prefetch().holds(file("p2.bmp").toStdString()));  // the one before
        QTRY_VERIFY(window().prefetch().holds(file("p4.bmp").toStdString()));

        QTest::keyClick(&window(), Qt::Key_Backspace);
        QCOMPARE(window().files().currentName, std::string("p2.bmp"));
        QVERIFY(showsWhatTheFileHolds(file("p2.bmp")));
        QTRY_VERIFY(window().prefetch().holds(file("p1.bmp").toStdString()));  // ahead, stepping back
        QCOMPARE(watch.blankPaints(), 0);

        // p1 changes on disk after its decode: the step shows the new picture.
        writeGreyBmp(file("p1.bmp").toStdString(), 320, 240, 12);
        struct timespec later[2];
        ::clock_gettime(CLOCK_REALTIME, &later[0]);
        later[0].tv_sec += 10;
        later[1] = later[0];
        QCOMPARE(::utimensat(AT_FDCWD, file("p1.bmp").toLocal8Bit().constData(), later, 0), 0);
        QTest::keyClick(&window(), Qt::Key_Backspace);
        QCOMPARE(window().files().currentName, std::string("p1.bmp"));
        QVERIFY(showsWhatTheFileHolds(file("p1.bmp")));
    }

    // A step onto a picture not decoded ahead reads it while the window goes on painting the
    // one shown, with the read's progress in the title; a read that is refused or cancelled
    // leaves that picture. The view is asked to paint all through the read.
    void aStepOntoAPictureReadOnTheStepNeverPaintsAnEmptyWindow_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("read whole") << "whole";
        QTest::newRow("refused as short") << "short";
        QTest::newRow("cancelled") << "cancelled";
    }
    void aStepOntoAPictureReadOnTheStepNeverPaintsAnEmptyWindow() {
        QFETCH(QString, ending);
        writeGreyBmp(file("u1.bmp").toStdString(), 320, 240, 3);
        writeGreyBmp(file("u2.bmp").toStdString(), 320, 240, 9, ending == "short" ? 800 : 0);
        QVERIFY(openDirect(file("u1.bmp")));
        window().prefetch().cancel();
        const QString before = window().windowTitle();

        UiScript script;
        if (ending == "short")
            script.answerBox(1);
        if (ending == "cancelled") {
            script.then([&] { return window().progressMenuShown(); }, [&] { trigger(kCmdCancelOperation); });
            script.answerBox(1);  // Yes, cancel it
        }
        QStringList titles;
        connect(&window(), &QWidget::windowTitleChanged, this, [&](const QString& t) { titles << t; });
        PaintWatch watch(window().view()->viewport(), QSize(320, 240), true);
        QTest::keyClick(&window(), Qt::Key_Space);
        QVERIFY(script.finished());

        QVERIFY(watch.paintsWhileBusy > 0);
        QCOMPARE(watch.blankPaints(), 0);
        QVERIFY2(!titles.filter(QRegularExpression("^u2\\.bmp-\\d+%$")).isEmpty(), qPrintable(titles.join(" | ")));
        const QString shown = ending == "whole" ? "u2.bmp" : "u1.bmp";
        QCOMPARE(QString::fromStdString(window().files().currentName), shown);
        QVERIFY(showsWhatTheFileHolds(file(shown)));
        if (ending != "whole")
            QCOMPARE(window().windowTitle(), before);
    }

    // A changed picture is not kept for a step back: the file is read again.
    void aChangedPictureIsNotKept() {
        for (const char* name : {"a1.bmp", "a2.bmp"})
            writeTwoColorBmp(file(name).toStdString(), 40, 30, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(file("a1.bmp")));
        QTest::keyClick(&window(), Qt::Key_Space);
        QTRY_VERIFY(window().prefetch().holds(file("a1.bmp").toStdString()));  // ahead: the folder wraps round
        window().files().changed = true;
        UiScript script;
        script.answerBox(2);  // No: the change is thrown away
        QTest::keyClick(&window(), Qt::Key_Space);
        QTRY_VERIFY(script.finished());
        QCOMPARE(window().files().currentName, std::string("a1.bmp"));
        QVERIFY(!window().prefetch().holds(file("a2.bmp").toStdString()));
    }
};

VUZAD_DESKTOP_TEST_MAIN(FolderPrefetchTest)
#include "folder_prefetch_test.moc"
