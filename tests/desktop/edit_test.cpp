// The Edit menu driven through the real window: the mouse draws, moves and drags a
// selection area; the geometry commands with their size dialogs, Undo, the clipboard and
// the question that a pending detached area raises.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

#include "core/image_lock.h"
#include "desktop_support.h"
#include "platform/qt/desktop_host.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"
#include "shell/ui/selection_view.h"

namespace {
// The colour of a pixel as 0xRRGGBB.
std::uint32_t pixel(const DIBImage& image, int x, int y) {
    // The lock is held while the row pointer is read. Each pixel is taken as three bytes in blue,
    // green, red order, so the result is meaningful only for a 24-bit picture, and x and y are not
    // checked against its size.
    ImageLock lock(image);
    const std::uint8_t* p = image.RowPtr(y) + 3 * x;
    return std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
}
}  // namespace

// Each slot builds its own scene through the real window: a two-colour picture is opened, drag()
// or single mouse events make or move an area, and run() starts menu commands. Results are read
// back from the selection, the image, the caption or a grab of the viewport. A UiScript has to be
// filled before the command that opens a dialog or message box, because it supplies the answers
// while that command is waiting. Frames hold inclusive coordinates, so a width is right - left +
// 1.
class EditTest : public DesktopTest {
    Q_OBJECT

    Selection& selection() { return program_->selection; }

    // A 200 x 150 picture: red above, blue below.
    void openPicture() {
        // With 150 rows the colours meet halfway: rows 0 to 74 are red and rows 75 to 149 blue.
        // The pixel checks in the slots below depend on that border.
        const QString path = dir_->filePath("two.bmp");
        writeTwoColorBmp(path.toStdString(), 200, 150, 0xFF0000, 0x0000FF);
        QVERIFY(openDirect(path));
    }

private slots:
    // Qt Test calls init() before and cleanup() after every test slot, so each one starts with a
    // new window and no area left over from another. The frame setting is fixed here because the
    // drawing test checks the pixel directly beside the area.
    void init() {
        QVERIFY(startWindow([](ProgramState& program) { program.settings.setThickAreaFrame(0); }));
    }
    void cleanup() { stopWindow(); }

    // Samples single pixels of each brush's texture. Brushes 0 and 1 are told apart by where white
    // turns to red: between columns 0 and 1 in the first, between columns 2 and 3 in the second.
    // The blue ones are expected as 248, not 255.
    void frameBrushesComeFromThePatternResources() {
        struct Case {
            int brush;
            QPoint at;
            QRgb color;
        } const cases[] = {
            {0, {0, 0}, qRgb(255, 255, 255)}, {0, {1, 0}, qRgb(255, 0, 0)},  {1, {2, 0}, qRgb(255, 255, 255)},
            {1, {3, 0}, qRgb(255, 0, 0)},     {4, {1, 0}, qRgb(0, 0, 248)},  {7, {4, 0}, qRgb(255, 255, 255)},
            {6, {7, 7}, qRgb(0, 0, 248)},
        };
        for (const Case& c : cases)
            QCOMPARE(frameBrush(c.brush).textureImage().pixel(c.at), c.color);
    }

    void drawingShowsTheRectangleInTheCaption() {
        openPicture();
        const QString normal = window().windowTitle();
        QVERIFY(!command(kCmdCrop)->isEnabled());
        mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {80, 60}, Qt::LeftButton);
        // Both end points belong to the area, so the caption counts 80 - 20 + 1 = 61 columns and
        // 60 - 20 + 1 = 41 rows.
        QCOMPARE(window().windowTitle(), QString("20, 20: 61x41"));
        mouse(QEvent::MouseButtonRelease, {80, 60}, Qt::LeftButton);
        window().refreshMenuState();
        QCOMPARE(window().windowTitle(), normal);
        QCOMPARE(selection().state(), SelectionState::Defined);
        QVERIFY(window().viewSelection()->timerRunning());
        QVERIFY(command(kCmdCrop)->isEnabled() && command(kCmdUndefineArea)->isEnabled());
        // The area is only defined at this point. Apply needs a detached one, which takes a
        // further drag from inside the area.
        QVERIFY(!command(kCmdApplyArea)->isEnabled());
        // The frame is painted with the red pattern over the image.
        const QImage shown = window().view()->viewport()->grab().toImage();
        // The area starts at column 20, so column 19 lies just outside it: the frame is drawn
        // around the selected pixels, not over them. Either pattern colour is accepted, as the
        // frame's timer is running. Pixel 40, 40 is inside and must still show the picture.
        const QRgb band = shown.pixel(19, 40);
        QVERIFY2(band == qRgb(255, 255, 255) || band == qRgb(255, 0, 0), qPrintable(QString::number(band, 16)));
        QCOMPARE(shown.pixel(40, 40), qRgb(255, 0, 0));
        run(kCmdUndefineArea);
        QCOMPARE(selection().state(), SelectionState::None);
        QVERIFY(!window().viewSelection()->timerRunning());
    }

    // Zoomed, the picture is scaled, the title says by how much, and the mouse marks image pixels.
    void zoomShowsScaledPixelsAndTheMouseWorksInImagePixels() {
        openPicture();
        ImageView* view = window().view();
        run(kCmdZoomIn);  // 150 %
        QVERIFY(window().windowTitle().contains(" at 150% - "));
        run(kCmdZoomIn);  // 200 %
        QCOMPARE(view->zoom(), 2.0);
        QCoreApplication::processEvents();
        // The zoom may have scrolled the view, so every expectation below adds or subtracts this
        // offset instead of assuming that the picture starts at 0, 0.
        const QPoint s = view->scrollPosition();
        // Red above image row 75, blue from it, each image row two device rows.
        QImage shown = view->viewport()->grab().toImage();
        // Image row 75 starts at device row 150 of the scaled picture. The check that follows
        // makes sure that this row and the one above it are inside the grabbed viewport before
        // their pixels are read.
        const int boundary = 2 * 75 - s.y();
        QVERIFY(boundary > 1 && boundary < shown.height());
        QCOMPARE(shown.pixel(5, boundary - 1), qRgb(255, 0, 0));
        QCOMPARE(shown.pixel(5, boundary), qRgb(0, 0, 255));

        mouse(QEvent::MouseButtonPress, {21, 21}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {61, 41}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {61, 41}, Qt::LeftButton);
        // A device position becomes an image pixel by adding the scroll and dividing by the zoom,
        // rounding down. Without any scroll, the drag from 21, 21 to 61, 41 gives the frame 10, 10
        // to 30, 20.
        const Rect f = selection().frame();
        QCOMPARE(f.left, (21 + s.x()) / 2);
        QCOMPARE(f.top, (21 + s.y()) / 2);
        QCOMPARE(f.right, (61 + s.x()) / 2);
        QCOMPARE(f.bottom, (41 + s.y()) / 2);
        window().refreshMenuState();
        run(kCmdUndefineArea);

        // Half size: the picture takes 100 x 75 device pixels, the surround the rest.
        run(kCmdActualSize);
        QCOMPARE(view->zoom(), 1.0);
        QVERIFY(!window().windowTitle().contains(" at "));
        run(kCmdZoomOut);
        run(kCmdZoomOut);  // 2/3, then 1/2
        QCOMPARE(view->zoom(), 0.5);
        QCoreApplication::processEvents();
        shown = view->viewport()->grab().toImage();
        QCOMPARE(shown.pixel(10, 10), qRgb(255, 0, 0));
        QCOMPARE(shown.pixel(10, 70), qRgb(0, 0, 255));
        // At half size device row 37 covers image rows 74 (red) and 75 (blue). Half of 255 is
        // 127.5, which is expected rounded up to 128 in both channels.
        QCOMPARE(shown.pixel(10, 37), qRgb(128, 0, 128));  // image rows 74 and 75, averaged
        // The picture fills columns 0 to 99, so column 101 belongs to the surround. A viewport too
        // narrow to have that column skips the check.
        if (shown.width() > 101)
            QCOMPARE(shown.pixel(101, 10), qRgb(192, 192, 192));
        run(kCmdFitToWindow);
        QVERIFY(view->fitting());
        QCOMPARE(view->rangeX(), 0);
        QCOMPARE(view->rangeY(), 0);

        // Ctrl + wheel zooms a step a notch, keeping the image pixel under the pointer.
        run(kCmdActualSize);
        QWidget* viewport = view->viewport();
        // An angle delta of 120 is one notch in Qt, and the control modifier is what makes it a
        // zoom instead of a scroll. One notch takes the same step as the menu command, from 1.0 to
        // 1.5.
        QWheelEvent up(QPointF(50, 40), viewport->mapToGlobal(QPointF(50, 40)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &up);
        QCOMPARE(view->zoom(), 1.5);
        // The pointer has not moved from 50, 40. Its converted position plus the image scroll must
        // still name image pixel 50, 40, so the zoom step has to adjust the scroll as well.
        QCOMPARE(view->toWindowPixels({50, 40}) + view->imageScroll(), QPoint(50, 40));
        QVERIFY(window().windowTitle().contains(" at 150% - "));
    }

    void leftDragMovesPixelsApplyAndUndo() {
        openPicture();
        // This first drag selects 40 x 20 pixels, from 10, 10 to 49, 29. The second one starts
        // inside that frame and therefore moves the area instead of drawing a new one.
        drag({10, 10}, {49, 29});
        drag({20, 20}, {120, 100});  // inside: detach with cut and move by (100, 80)
        QVERIFY(selection().isDetached());
        QVERIFY(command(kCmdApplyArea)->isEnabled());
        QCOMPARE(selection().frame().left, 110);
        QCOMPARE(pixel(image(), 20, 20), 0xFFFFFFu);  // background left behind
        // The floating area is painted where it now is, over the blue half.
        QCOMPARE(window().view()->viewport()->grab().toImage().pixel(115, 95), qRgb(255, 0, 0));
        run(kCmdApplyArea);
        QCOMPARE(selection().state(), SelectionState::None);
        QCOMPARE(pixel(image(), 115, 95), 0xFF0000u);
        run(kCmdUndo);  // Undo removes the pasted pixels
        QCOMPARE(pixel(image(), 115, 95), 0x0000FFu);
    }

    void rightDragMovesACopyAndClickOutsideApplies() {
        openPicture();
        drag({10, 10}, {29, 29});
        // The right button takes a copy, moved 100 rows down to 10, 110 - 29, 129.
        drag({15, 15}, {15, 115}, Qt::RightButton);
        QCOMPARE(pixel(image(), 15, 15), 0xFF0000u);  // the source stays
        // A press and release at one point outside the frame settles the area without the Apply
        // command. Afterwards row 115, in the blue half, holds the red copied from row 15.
        mouse(QEvent::MouseButtonPress, {180, 10}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {180, 10}, Qt::LeftButton);
        QCOMPARE(selection().state(), SelectionState::None);
        QCOMPARE(pixel(image(), 15, 115), 0xFF0000u);
    }

    void drawingPastTheEdgeScrollsByHalfAPage() {
        const QString path = dir_->filePath("big.bmp");
        writeTwoColorBmp(path.toStdString(), 2000, 1500, 0xFF0000, 0x0000FF);
        settings().setFitLarge(0);  // at its own size, so that there is something to scroll
        QVERIFY(window().fileCommands().openNamedFile(path.toStdString()));
        ImageView* view = window().view();
        QVERIFY(view->rangeX() > 0);
        // The last visible column. The pointer goes 50 pixels past it, which triggers the scroll.
        const int right = view->viewport()->width() - 1;
        mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {right + 50, 100}, Qt::LeftButton);
        QCOMPARE(view->scrollPosition().x(), std::max(1, view->pageX() / 2));
        mouse(QEvent::MouseButtonRelease, {right + 50, 100}, Qt::LeftButton);
        // The frame ends at the viewport's edge, not at the pointer. If pageX() were 600 and the
        // last column 599, the scroll would be 300 and the right side 899; the 50 pixels beyond
        // the edge do not count.
        QCOMPARE(selection().frame().right, right + view->scrollPosition().x());
    }

    void resizeWithTheAspectRuleAndUndoRedo() {
        openPicture();
        UiScript script;
        script.onDialog("dlg33", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Resize Image"));
            QVERIFY(d->findChild<QCheckBox*>("ctl105")->isChecked());
            auto* width = d->findChild<QLineEdit*>("ctl103");
            width->setText("100");
            // QLineEdit::setText() clears the modified flag, so it is set by hand to make the
            // field look typed into. The other dialog tests do the same.
            width->setModified(true);
            d->findChild<QPushButton*>("ctl1")->click();
        });
        run(kCmdResize);
        QTRY_VERIFY(script.finished());
        QCOMPARE(image().Width(), 100);
        // Only the width was entered. With the aspect box checked the height follows as 150 * 100
        // / 200 = 75.
        QCOMPARE(image().Height(), 75);
        run(kCmdUndo);
        QCOMPARE(image().Width(), 200);
        // A second Undo takes back the first, so the same command also serves as redo and the
        // resized picture returns.
        run(kCmdUndo);
        QCOMPARE(image().Width(), 100);
    }

    void redimensionOfAnAreaKeepsItsCorner() {
        openPicture();
        drag({30, 40}, {69, 59});
        UiScript script;
        script.onDialog("dlg36", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Redimension Area"));
            // The dialog starts from the area's size, not the picture's: 69 - 30 + 1 = 40.
            QCOMPARE(d->findChild<QLineEdit*>("ctl101")->text(), QString("40"));
            auto* h = d->findChild<QLineEdit*>("ctl102");
            h->setText("50");
            h->setModified(true);
            d->findChild<QPushButton*>("ctl1")->click();
        });
        run(kCmdRedimension);
        QTRY_VERIFY(script.finished());
        // The top left corner stays at 30, 40 and only the height changes, so the bottom becomes
        // 40 + 50 - 1 = 89. The result is a detached area, and the picture itself keeps its width.
        QCOMPARE(selection().frame(), (Rect{30, 40, 69, 89}));
        QVERIFY(selection().isDetached());
        QCOMPARE(image().Width(), 200);
    }

    void newImageFromAPresetAndAZeroIsRefused() {
        UiScript script;
        QString said;
        // The steps are queued in the order they are expected: the dialog with a zero width, the
        // message that refuses it, then the same dialog once more. The second pass picks a preset
        // button, which replaces the refused entry and gives 800 x 600.
        script.onDialog("dlg36", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("New Image"));
            QCOMPARE(d->findChild<QLineEdit*>("ctl101")->text(), QString("640"));
            auto* w = d->findChild<QLineEdit*>("ctl101");
            w->setText("0");
            w->setModified(true);
            d->findChild<QPushButton*>("ctl1")->click();  // refused: the message, the dialog stays
        });
        script.answerBox(1, &said);
        script.onDialog("dlg36", [](QDialog* d) {
            d->findChild<QRadioButton*>("ctl104")->click();
            d->findChild<QPushButton*>("ctl1")->click();
        });
        run(kCmdNew);
        QTRY_VERIFY(script.finished());
        QCOMPARE(said, QString("Use a positive number !"));
        QCOMPARE(image().Width(), 800);
        QCOMPARE(image().Height(), 600);
        QVERIFY(image().IsTrueColor());
        QVERIFY(window().windowTitle().startsWith("untitled", Qt::CaseInsensitive));
    }

    void cropMakesTheAreaTheImage() {
        openPicture();
        // The area straddles the colour border. Its row 0 is image row 60, still red, and its row
        // 29 is image row 89, blue, so the two pixel checks show that the right rows were kept.
        drag({0, 60}, {49, 89});
        run(kCmdCrop);
        QCOMPARE(image().Width(), 50);
        QCOMPARE(image().Height(), 30);
        QCOMPARE(pixel(image(), 0, 0), 0xFF0000u);
        QCOMPARE(pixel(image(), 0, 29), 0x0000FFu);
        QCOMPARE(selection().state(), SelectionState::None);
        run(kCmdUndo);
        QCOMPARE(image().Width(), 200);
    }

    void rotatingAnAreaKeepsItsCentre() {
        openPicture();
        drag({10, 10}, {49, 29});  // 40 x 20
        run(kCmdRotateRight);
        // The 40 x 20 area becomes 20 x 40. Across, 10 to 49 turns into 20 to 39 with the middle
        // still at 29.5; down, 10 to 29 turns into -1 to 38, which keeps the middle to within one
        // pixel. The negative top shows that the frame is not clipped to the picture.
        QCOMPARE(selection().frame(), (Rect{20, -1, 39, 38}));
        QCOMPARE(program_->areaImage.Width(), 20);
        QCOMPARE(program_->areaImage.Height(), 40);
    }

    void pendingAreaAsksBeforeAWholeImageCommand() {
        openPicture();
        drag({10, 10}, {29, 29});
        // The right-button drag from inside the area detaches a copy, which is the pending state
        // the question is about.
        drag({15, 15}, {25, 25}, Qt::RightButton);
        UiScript script;
        QString said;
        script.answerBox(998, &said);  // Cancel
        run(kCmdGrayScale);
        QTRY_VERIFY(script.finished());
        QCOMPARE(said, QString("Apply detached selection area ?"));
        QVERIFY(selection().isDetached());
        QCOMPARE(pixel(image(), 100, 10), 0xFF0000u);  // not grey
        script.answerBox(1);  // Yes: applied, then the command runs
        run(kCmdGrayScale);
        QTRY_VERIFY(script.finished());
        QCOMPARE(selection().state(), SelectionState::None);
        const std::uint32_t grey = pixel(image(), 100, 10);
        // Equal red and blue bytes are enough to show the change, since this pixel was 0xFF0000
        // before.
        QCOMPARE(grey >> 16, grey & 0xFF);
    }

    // The dialog commands that change the whole image settle a pending area before they open:
    // Cancel stops the command before its dialog, No drops the area and the dialog opens.
    void dialogCommandsSettleAPendingAreaFirst() {
        openPicture();
        const struct {
            int command;
            const char* dialog;
        } cases[] = {{kCmdGamma, "dlg43"}, {kCmdColorDepth, "dlg38"}, {kCmdImageFilters, "dlg52"}, {kCmdInteractiveRgb, "dlg48"},
                     {kCmdAddText, "dlg54"}};
        // Every pass draws and detaches a new area, runs the command once with Cancel and once
        // with No, and must end without a selection so that the next pass can start drawing.
        for (const auto& c : cases) {
            drag({10, 10}, {29, 29});
            drag({15, 15}, {25, 25}, Qt::RightButton);
            QVERIFY(selection().isDetached());
            UiScript script;
            QString said;
            script.answerBox(998, &said);  // Cancel
            // A dialog opening before the question is closed again, so that the fault shows.
            bool early = false;
            QTimer watch;
            // The timer keeps firing while a modal dialog runs its own event loop. An empty said
            // means that the question has not been answered yet, so the command's dialog is too
            // early; rejecting it lets the command return and the wait below end through early.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal && modal->objectName() == c.dialog && !said.size()) {
                    early = true;
                    static_cast<QDialog*>(modal)->reject();
                }
            });
            watch.start(5);
            run(c.command);
            QTRY_VERIFY2(script.finished() || early, c.dialog);
            watch.stop();
            QVERIFY2(!early, c.dialog);
            QCOMPARE(said, QString("Apply detached selection area ?"));
            QVERIFY2(selection().isDetached(), c.dialog);
            QVERIFY2(QApplication::activeModalWidget() == nullptr, c.dialog);

            bool opened = false;
            script.answerBox(2);  // No: the area is dropped
            script.onDialog(c.dialog, [&](QDialog* d) {
                opened = true;
                d->reject();
            });
            run(c.command);
            QTRY_VERIFY(script.finished());
            QVERIFY2(opened, c.dialog);
            QCOMPARE(pixel(image(), 15, 15), 0xFF0000u);
            QCOMPARE(pixel(image(), 25, 25), 0xFF0000u);  // nothing was applied
            // This holds even though the dialog was rejected. The floating area has to be removed
            // here, or the state check below and the next pass would meet it.
            if (c.command == kCmdAddText) {
                QVERIFY(selection().isDetached());  // Add Text leaves its own floating area
                run(kCmdUndefineArea);
            }
            QCOMPARE(selection().state(), SelectionState::None);
        }
    }

    void openAndSaveAskFirstToo() {
        openPicture();
        drag({10, 10}, {29, 29});
        drag({15, 15}, {25, 25}, Qt::RightButton);
        // One detached area serves both passes, because Cancel leaves it as it was.
        for (int command : {kCmdOpen, kCmdSave}) {
            UiScript script;
            QString said;
            script.answerBox(998, &said);  // Cancel: no dialog, no save
            run(command);
            QTRY_VERIFY(script.finished());
            QCOMPARE(said, QString("Apply detached selection area ?"));
            QVERIFY(selection().isDetached());
            QVERIFY(QApplication::activeModalWidget() == nullptr);
        }
    }

    void copyAndPasteThroughTheClipboard() {
        openPicture();
        drag({0, 70}, {9, 79});  // 10 x 10 over the red-blue border
        run(kCmdCopy);
        QCOMPARE(selection().state(), SelectionState::Defined);
        QVERIFY(!selection().isDetached());  // Copy's own detach is undone
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat("image/bmp"));
        // A 40-byte header is followed by ten rows. Ten pixels of three bytes make 30, padded to
        // 32 for four-byte alignment, so 360 bytes in all; there is no 14-byte file header in
        // front.
        QCOMPARE(data->data("image/bmp").size(), 40 + 32 * 10);
        run(kCmdUndefineArea);
        window().refreshMenuState();
        run(kCmdPaste);
        QVERIFY(selection().isDetached());
        // With no selection the pasted area lands at the top left corner in its own size. The copy
        // held rows 70 to 79, so its rows 0 to 4 are red and 5 to 9 blue.
        QCOMPARE(selection().frame(), (Rect{0, 0, 9, 9}));
        QCOMPARE(pixel(program_->areaImage, 0, 4), 0xFF0000u);
        QCOMPARE(pixel(program_->areaImage, 0, 5), 0x0000FFu);
        // A paste into a selection takes its size.
        run(kCmdUndefineArea);
        // This selection is 40 x 20, while the clipboard still holds 10 x 10 pixels.
        drag({100, 100}, {139, 119});
        run(kCmdPaste);
        QCOMPARE(program_->areaImage.Width(), 40);
        QCOMPARE(program_->areaImage.Height(), 20);
    }

    void theDeviceDependentFormIsAPlainImage() {
        openPicture();
        program_->settings.setCopyClipbdFmt(kCtlClipboardDependent);
        // Nothing is selected, so the whole picture is copied. That is why row 140, deep in the
        // blue half, can be checked in the clipboard's image.
        run(kCmdCopy);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(!data->hasFormat("image/bmp"));
        QVERIFY(data->hasImage());
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).pixel(5, 140), qRgb(0, 0, 255));
    }

    void pasteOfAnotherProgramsImageAndNoImage() {
        openPicture();
        // The source has 32 bits per pixel, yet the pasted area is read with pixel(), three bytes
        // at a time. Green 200 is 0xC8, hence 0x00C800.
        QImage green(7, 5, QImage::Format_RGB32);
        green.fill(qRgb(0, 200, 0));
        QGuiApplication::clipboard()->setImage(green);
        window().refreshMenuState();
        run(kCmdPaste);
        QCOMPARE(program_->areaImage.Width(), 7);
        QCOMPARE(pixel(program_->areaImage, 3, 3), 0x00C800u);
        run(kCmdUndefineArea);
        QGuiApplication::clipboard()->setText("no picture");
        // Paste is enabled according to what the clipboard holds, so the menu state is worked out
        // again after the text has replaced the image.
        window().refreshMenuState();
        QVERIFY(!command(kCmdPaste)->isEnabled());
    }

    void windowPickingSaysWhereItCannotWork() {
        // This platform is no X server: picking another program's window is refused in words.
        UiScript script;
        QString said;
        script.answerBox(1, &said);
        run(kCmdCaptureWindow);
        QTRY_VERIFY(script.finished());
        QVERIFY2(said.contains("X11"), qPrintable(said));
        // The refusal must leave the main window on the screen.
        QVERIFY(window().isVisible());
    }

    void cutAndDeleteOfTheWholeImage() {
        openPicture();
        run(kCmdCut);  // without a selection: copy, then delete
        QVERIFY(image().IsEmpty());
        // The picture is gone from the window, so the clipboard has the only copy that the paste
        // below can bring back.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat("image/bmp"));
        window().refreshMenuState();
        run(kCmdPaste);  // into an empty window: the main image
        QCOMPARE(image().Width(), 200);
        QVERIFY(window().windowTitle().startsWith("untitled", Qt::CaseInsensitive));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after the class
// definition.
VUZAD_DESKTOP_TEST_MAIN(EditTest)
#include "edit_test.moc"
