// File > Image information: shown only for a picture from a file, listing its summary and its
// tags, and copying the selected lines (or all) to the clipboard.

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>

#include "desktop_support.h"
#include "formats/dispatch.h"
#include "platform/qt/desktop_host.h"
#include "shell/ui/main_window.h"

// Saves a small JPEG with one comment, opens it and reads the image information dialog through its
// controls. The file is needed because the command stays disabled until a picture has been read
// from one. The handler collects both lists and two clipboard texts, which are compared after the
// dialog has closed.
class PictureInfoTest : public DesktopTest {
    Q_OBJECT

    QStringList linesOf(QDialog* d, int list) {
        QStringList lines;
        auto* w = ctl<QListWidget>(d, list);
        // A list that is not found gives no lines, so the comparisons fail instead of the test
        // crashing.
        for (int i = 0; w && i < w->count(); ++i)
            lines << w->item(i)->text();
        return lines;
    }

private slots:
    void init() { QVERIFY(startWindow()); }
    void cleanup() { stopWindow(); }

    void listsThePictureAndCopiesItsLines() {
        QVERIFY(!command(kCmdImageInformation)->isEnabled());  // nothing read from a file yet
        DIBImage picture;
        QVERIFY(picture.Create(12, 8, true, nullptr, 0, 0));
        picture.SetFormat(Jpeg);
        picture.Metadata().comments = {"from the camera"};
        const QString path = file("shot.jpg");
        QVERIFY(saveFile(program_->engine, picture, path.toStdString()));
        QVERIFY(openDirect(path));

        QStringList summary, tags;
        QString copiedAll, copiedOne;
        UiScript script;
        script.onDialog("dlg80", [&](QDialog* d) {
            summary = linesOf(d, 101);
            tags = linesOf(d, 102);
            ctl<QPushButton>(d, 103)->click();
            copiedAll = QApplication::clipboard()->text();
            // With nothing selected the button copied both lists; one selected line now limits the
            // copy to itself.
            ctl<QListWidget>(d, 101)->item(1)->setSelected(true);
            ctl<QPushButton>(d, 103)->click();
            copiedOne = QApplication::clipboard()->text();
            ctl<QPushButton>(d, 1)->click();
        });
        run(kCmdImageInformation);
        // Keeps the event loop running while it waits for the script.
        QTRY_VERIFY(script.finished());
        QVERIFY2(summary.contains("file: " + path), qPrintable(summary.join('|')));
        QVERIFY(summary.contains("format: JPEG"));
        QVERIFY(summary.contains("dimensions: 12 x 8"));
        // Nothing is drawn on the picture, so it has a single colour.
        QVERIFY(summary.contains("colours: 1"));
        QCOMPARE(tags, QStringList{"Comment: from the camera"});
        // Summary first, then tags, each line ended by a newline, the last one included.
        QCOMPARE(copiedAll, (summary + tags).join('\n') + '\n');
        QCOMPARE(copiedOne, summary[1] + '\n');
    }
};

VUZAD_DESKTOP_TEST_MAIN(PictureInfoTest)
#include "picture_info_test.moc"
