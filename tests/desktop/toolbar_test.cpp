// The toolbar beside the main window: its place on either side and collapsed, the clicks
// on its strip, the buttons mirroring the menu, posting on release inside only, the JPEG
// button's right click, and collapsing greyed while a long operation runs.

#include <QAction>
#include <QPainter>
#include <memory>

#include "desktop_support.h"
#include "platform/qt/desktop_host.h"
#include "services/progress.h"
#include "services/settings.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"
#include "shell/ui/toolbar.h"

class ToolbarTest : public DesktopTest {
    Q_OBJECT

    Toolbar& bar() { return *window_->toolbar(); }
    void click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(w, b, {}, at);
        QTest::mouseRelease(w, b, {}, at);
    }
    // What a button looks like drawn with this picture, raised.
    QImage face(int picture) {
        QImage img(24, 23, QImage::Format_ARGB32_Premultiplied);
        QPainter g(&img);
        paintToolFace(g, bar().palette(), false, bar().picture(picture, 1));
        return img;
    }

private slots:
    void init() {
        QVERIFY(startWindow());
        window_->move(300, 100);
        bar().showToolbar();
        QTRY_VERIFY(bar().isVisible());
    }
    void cleanup() { stopWindow(); }

    void followsTheWindowAndSwitchesSides() {
        QVERIFY(!bar().docked());
        const QRect main = window_->geometry();
        QTRY_COMPARE(bar().geometry(), QRect(main.right() + 1, main.top() + window_->menuBarHeight(), 54, 365));
        window_->move(350, 120);
        QTRY_COMPARE(bar().x(), window_->geometry().right() + 1);
        click(&bar(), QPoint(30, 4));  // the strip, right of the box: the other side
        QCOMPARE(bar().geometry().topLeft(), QPoint(window_->geometry().left() - 54, window_->geometry().top() + window_->menuBarHeight()));
        QCOMPARE(int(program_->settings.TBarRight()), 0);
        QVERIFY(bar().button(0)->isVisible() && bar().button(31)->isVisible());
        QCOMPARE(bar().button(31)->geometry(), QRect(27, 11 + 22 * 15, 24, 23));
    }

    void collapsesIntoTheCaptionAndComesBack() {
        click(&bar(), QPoint(5, 4));
        QVERIFY(bar().state().captionMode);
        QCOMPARE(bar().size(), QSize(24, 23));
        QVERIFY(!bar().button(0)->isVisible());
        QCOMPARE(int(program_->settings.TBarCaption()), 1);
        // Released outside: stays collapsed.
        QTest::mousePress(&bar(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(&bar(), QPoint(60, 60));
        QTest::mouseRelease(&bar(), Qt::LeftButton, {}, QPoint(60, 60));
        QVERIFY(bar().state().captionMode);
        click(&bar(), QPoint(10, 10));
        QVERIFY(!bar().state().captionMode);
        QCOMPARE(bar().size(), QSize(54, 365));
    }

    void buttonsMirrorTheMenu() {
        auto disabled = [this](int i) { return bar().button(i)->isDisabledShown(); };
        for (int i : {3, 4, 5, 7, 10, 14, 23})
            QVERIFY2(disabled(i), qPrintable(QString::number(i)));
        for (int i : {0, 28, 30, 31})
            QVERIFY2(!disabled(i), qPrintable(QString::number(i)));
        QCOMPARE(bar().button(3)->pictureNumber(), 733);
        QVERIFY(program_->mainImage.Create(40, 30, true, nullptr, 0, 0));
        window_->refreshMenuState();
        QVERIFY(!disabled(10) && !disabled(23));
        QCOMPARE(bar().button(23)->pictureNumber(), 700 + 23);
        QCOMPARE(bar().button(23)->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), face(723));
    }

    // Every picture exists at 1x and at 2x, the 2x one with twice the pixels for the same place.
    void picturesAtBothPixelRatios() {
        for (int n = 700; n <= 734; ++n) {
            const QPixmap one = bar().picture(n, 1), two = bar().picture(n, 2);
            QCOMPARE(one.size(), QSize(16, 15));
            QCOMPARE(two.size(), QSize(32, 30));
            QCOMPARE(two.deviceIndependentSize(), QSizeF(16, 15));
        }
        QImage face2(48, 46, QImage::Format_ARGB32_Premultiplied);
        face2.setDevicePixelRatio(2);
        QPainter g(&face2);
        paintToolFace(g, bar().palette(), false, bar().picture(700, 2));
        g.end();
        // At 2x the picture is drawn pixel for pixel, not scaled up from the 1x one.
        const QImage drawn = face2.copy(6, 8, 32, 30).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn, bar().picture(700, 2).toImage().convertToFormat(QImage::Format_RGB32));
    }

    void postsOnReleaseInsideOnly() {
        QVERIFY(program_->mainImage.Create(40, 30, true, nullptr, 0, 0));
        window_->refreshMenuState();
        ToolButton* flip = bar().button(10);
        QTest::mousePress(flip, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(flip->isPressed());
        QTest::mouseMove(flip, QPoint(40, 10));
        QVERIFY(!flip->isPressed());
        QTest::mouseRelease(flip, Qt::LeftButton, {}, QPoint(40, 10));
        QTest::qWait(20);
        QVERIFY(!program_->mainImage.HasUndo());  // nothing was posted

        bool about = false;
        UiScript script;
        script.onDialog("dlg30", [&](QDialog* d) { about = true, d->accept(); });
        click(bar().button(30), QPoint(10, 10));
        QTRY_VERIFY(about);
    }

    void rightClickOnTheJpegButtonSwitchesTheSetup() {
        // The Jpeg I/O item may still be grayed on this branch: the button follows it.
        window_->action(kCmdJpegIo)->setEnabled(true);
        bar().refreshButtons();
        ToolButton* jpeg = bar().button(kJpegButton);
        QCOMPARE(jpeg->pictureNumber(), 729);
        click(jpeg, QPoint(10, 10), Qt::RightButton);
        QCOMPARE(int(program_->settings.JpegDecompressionSetup()), 1);
        QCOMPARE(jpeg->pictureNumber(), 734);
        click(jpeg, QPoint(10, 10), Qt::RightButton);
        QCOMPARE(int(program_->settings.JpegDecompressionSetup()), 0);
        QCOMPARE(jpeg->pictureNumber(), 729);
        // Set elsewhere (the JPEG dialog): the button follows on the next refresh.
        program_->settings.setJpegDecompressionSetup(1);
        window_->refreshMenuState();
        QCOMPARE(jpeg->pictureNumber(), 734);
    }

    void collapsesGreyedWhileBusy() {
        window_->setToolbarEnabled(false);
        QVERIFY(bar().state().captionMode && bar().state().collapsedByBusy && bar().state().disabled);
        QCOMPARE(bar().size(), QSize(24, 23));
        QCOMPARE(int(program_->settings.TBarCaption()), 0);  // what an exit now would store
        QCOMPARE(bar().grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), face(733));
        click(&bar(), QPoint(10, 10));  // ignored while disabled
        QVERIFY(bar().state().captionMode);
        window_->setToolbarEnabled(true);
        QVERIFY(!bar().state().captionMode && !bar().state().disabled);
        QCOMPARE(bar().size(), QSize(54, 365));
        QCOMPARE(int(program_->settings.TBarCaption()), 0);
    }

    // Where tool windows cannot be placed (Wayland) the toolbar lives inside the main window.
    void dockedInsideTheFrame() {
        Toolbar docked(*window_, program_->settings, true);
        docked.allow();
        docked.showToolbar();
        QVERIFY(!docked.isWindow() && docked.parentWidget() == window_.get());
        QCOMPARE(docked.geometry().topLeft(), QPoint(window_->width() - 54, window_->menuBarHeight()));
        QTest::mouseClick(&docked, Qt::LeftButton, {}, QPoint(30, 4));
        QCOMPARE(docked.x(), 0);
        QTest::mouseClick(&docked, Qt::LeftButton, {}, QPoint(5, 4));
        QVERIFY(window_->rect().contains(docked.geometry()));
        QCOMPARE(docked.size(), QSize(24, 23));
    }

    void hidesWhenTheProgramIsNotActive() {
        bar().hideToolbar();
        QVERIFY(!bar().isVisible());
        window_->move(320, 110);  // a hidden toolbar does not come back by itself
        QVERIFY(!bar().isVisible());
        window_->activated(true);
        QVERIFY(bar().isVisible());
    }
};

VUZAD_DESKTOP_TEST_MAIN(ToolbarTest)
#include "toolbar_test.moc"
