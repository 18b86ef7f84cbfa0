// An animated GIF in the real window: it plays frame by frame on the window's timer (the
// test stops the timer and ticks the play itself), pauses and steps with the keys the menu
// names, shows the frame in the title while paused, and stops when the picture is edited.

#include <QTimer>

#include "desktop_support.h"
#include "retouch/color_adjust.h"
#include "tests/support/gif_fixture.h"

namespace {
// The colour of a pixel as 0xRRGGBB.
std::uint32_t pixel(const DIBImage& image, int x, int y) {
    ImageLock lock(image);
    const std::uint8_t* p = image.RowPtr(y) + 3 * x;
    return std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
}

void writeGif(const QString& path, const GifFixture& gif) {
    const std::vector<std::uint8_t> bytes = gif.file();
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

class AnimationTest : public DesktopTest {
    Q_OBJECT

    // Three frames of one colour each (red, green, blue), 40 x 30, played for ever.
    void openAnimation() {
        GifFixture gif{.width = 40, .height = 30, .colors = {0xFF0000, 0x00FF00, 0x0000FF, 0}, .repeats = 0};
        for (std::uint8_t v : {0, 1, 2})
            gif.frames.push_back({.width = 40, .height = 30, .delay = v == 1 ? 0 : 30,
                                  .pixels = std::vector<std::uint8_t>(1200, v)});
        const QString path = file("spin.gif");
        writeGif(path, gif);
        QVERIFY(openDirect(path));
        // The test drives the play: the timer's wait is checked, never waited out.
        window().animationTimer()->stop();
    }
    QString title() { return window().windowTitle(); }

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    void playsPausesAndStepsFrameByFrame() {
        openAnimation();
        QVERIFY(window().animation().playing());
        QCOMPARE(pixel(image(), 5, 5), 0xFF0000u);
        QCOMPARE(window().animation().nextDelayMs(), 300);
        QVERIFY(!title().contains("[frame"));
        QVERIFY(command(kCmdPauseAnimation)->isEnabled());
        QVERIFY(command(kCmdPauseAnimation)->text().endsWith("\tP"));

        window().animationTick();
        QCOMPARE(pixel(image(), 5, 5), 0x00FF00u);
        QVERIFY(window().animationTimer()->isActive());
        QCOMPARE(window().animationTimer()->interval(), 100);  // a delay of 0 shown as 10 hundredths
        window().animationTimer()->stop();

        // The keys of the menu: P pauses, "." steps a frame on.
        QTest::keyClick(&window(), Qt::Key_P);
        QVERIFY(window().animation().paused());
        QVERIFY(!window().animationTimer()->isActive());
        QVERIFY2(title().contains("[frame 2 of 3]"), qPrintable(title()));
        QTest::keyClick(&window(), Qt::Key_Period);
        QCOMPARE(pixel(image(), 5, 5), 0x0000FFu);
        QVERIFY2(title().contains("[frame 3 of 3]"), qPrintable(title()));
        QTest::keyClick(&window(), Qt::Key_Period);
        QCOMPARE(pixel(image(), 5, 5), 0xFF0000u);
        QVERIFY2(title().contains("[frame 1 of 3]"), qPrintable(title()));
        // Zooming leaves the play as it is.
        run(kCmdZoomIn);
        QVERIFY(window().animation().paused());
        QTest::keyClick(&window(), Qt::Key_P);
        QVERIFY(window().animation().playing());
        QVERIFY(window().animationTimer()->isActive());
        QVERIFY(!title().contains("[frame"));
    }

    // An edit stops the play and works on the frame shown.
    void anEditStopsThePlayOnTheFrameShown() {
        openAnimation();
        window().animationTick();
        QCOMPARE(pixel(image(), 5, 5), 0x00FF00u);
        // What Negative makes of the green frame, on a picture of that colour alone.
        DIBImage green;
        QVERIFY(green.Create(1, 1, true, nullptr, 0, 0));
        {
            ImageLock lock(green);
            green.RowPtr(0)[1] = 0xFF;
        }
        QVERIFY(Negative(green, program_->ycbcr));
        run(kCmdNegative);
        QVERIFY(!window().animation().active());
        QVERIFY(!window().animationTimer()->isActive());
        QCOMPARE(pixel(image(), 5, 5), pixel(green, 0, 0));
        QVERIFY(pixel(image(), 5, 5) != 0x00FF00u);
        window().refreshMenuState();
        QVERIFY(!command(kCmdPauseAnimation)->isEnabled());
    }

    // A still picture gives nothing to play.
    void aStillPictureDoesNotPlay() {
        const QString path = file("still.bmp");
        writeTwoColorBmp(path.toStdString(), 20, 10, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(path));
        QVERIFY(!window().animation().active());
        QVERIFY(!command(kCmdNextFrame)->isEnabled());
    }
};

VUZAD_DESKTOP_TEST_MAIN(AnimationTest)
#include "animation_test.moc"
