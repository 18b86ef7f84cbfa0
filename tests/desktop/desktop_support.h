#pragma once
// Helpers of the desktop tests: a screen of a chosen size on the offscreen platform, a
// script of steps that answers modal dialogs while the code under test waits in them,
// the main window each test starts from, and bitmap files written by the tests.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/image_lock.h"
#include "platform/qt/desktop_host.h"
#include "shell/command_table.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"
#include "tests/support/bitmap_fixture.h"

// A dialog's control by its number, as the dialogs name them.
template <class T>
T* ctl(QObject* parent, int n) {
    return parent->findChild<T*>(QStringLiteral("ctl%1").arg(n));
}

// What the desktop tests share: a program state with a desktop host, its main window shown
// on the screen, and a temporary folder for the files a test writes. init() calls
// startWindow() and cleanup() calls stopWindow().
class DesktopTest : public QObject {
protected:
    DesktopHost* host_ = nullptr;  // owned by the program state
    std::unique_ptr<ProgramState> program_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<QTemporaryDir> dir_;

    // False when the window is not shown in time. prepare sets up the program state before
    // the window is made from it.
    bool startWindow(const std::function<void(ProgramState&)>& prepare = {}) {
        auto host = std::make_unique<DesktopHost>(MessageBoxDialog::runAlone);
        host_ = host.get();
        program_ = std::make_unique<ProgramState>(std::move(host), DisplayClass::TrueColour);
        if (prepare)
            prepare(*program_);
        window_ = std::make_unique<MainWindow>(*program_);
        host_->setMainWindow(window_.get());
        window_->finishStarting();
        window_->show();
        const bool exposed = QTest::qWaitForWindowExposed(window_.get());
        dir_ = std::make_unique<QTemporaryDir>();
        return exposed;
    }
    // Closes the main window alone; the program state stays.
    void closeWindow() {
        if (host_)
            host_->setMainWindow(nullptr);
        window_.reset();
    }
    void stopWindow() {
        closeWindow();
        program_.reset();
        host_ = nullptr;
        dir_.reset();
    }

    MainWindow& window() { return *window_; }
    DIBImage& image() { return program_->mainImage; }
    Settings& settings() { return program_->settings; }
    QString file(const QString& name) { return dir_->filePath(name); }

    QAction* command(int n) { return window().findChild<QAction*>(QStringLiteral("cmd%1").arg(n)); }
    // Triggers a command whatever its state.
    void trigger(int n) { command(n)->trigger(); }
    // Triggers a command that has to be there and enabled.
    void run(int n) {
        QAction* a = command(n);
        QVERIFY2(a && a->isEnabled(), qPrintable(QStringLiteral("cmd%1").arg(n)));
        a->trigger();
    }
    // Opens a file as the command line does, then lets the menus follow as the loop would.
    bool openDirect(const QString& path) {
        const bool ok = window().fileCommands().openNamedFile(path.toStdString());
        window().refreshMenuState();
        return ok;
    }

    // A mouse event on the picture, in viewport coordinates.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* viewport = window().view()->viewport();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // A drag on the picture, in viewport coordinates.
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, from, button);
        mouse(QEvent::MouseMove, to, button);
        mouse(QEvent::MouseButtonRelease, to, button);
        window().refreshMenuState();
    }
};

// Runs its steps one after another from a zero-interval timer, so they also run inside
// the nested event loops of modal dialogs and of the long operations' pump. A step waits
// until its condition holds, then is taken off the list and acts (its action may open a
// nested loop, in which the next steps go on).
class UiScript : public QObject {
public:
    UiScript() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    void then(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act)});
    }
    bool finished() const { return steps_.empty() && !pending_; }

    // The modal message box when one is open, else null.
    static QDialog* messageBox() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName().startsWith("dlg6"))
            return static_cast<QDialog*>(modal);
        return nullptr;
    }
    // Waits for a message box, keeps its text and layout, and clicks button 1, 2 or 998.
    void answerBox(int button, QString* text = nullptr, QString* layout = nullptr) {
        then([] { return messageBox() != nullptr; },
             [button, text, layout] {
                 QDialog* box = messageBox();
                 if (text)
                     *text = box->findChild<QLabel*>("ctl102")->text();
                 if (layout)
                     *layout = box->objectName();
                 box->findChild<QPushButton*>(QStringLiteral("ctl%1").arg(button))->click();
             });
    }
    // Waits for a modal dialog with this object name and runs the action on it.
    void onDialog(const QString& name, std::function<void(QDialog*)> action) {
        then([name] {
                 QWidget* modal = QApplication::activeModalWidget();
                 return modal && modal->objectName() == name;
             },
             [action] { action(static_cast<QDialog*>(QApplication::activeModalWidget())); });
    }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void tick() {
        if (pending_ || steps_.empty() || !steps_.front().ready())
            return;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        // Acts from its own event: a timer is not fired again inside its own handler, so
        // an act that waits in a nested loop must not run from here.
        pending_ = true;
        QTimer::singleShot(0, this, [this, act = std::move(step.act)] {
            pending_ = false;
            act();
        });
    }
    QTimer timer_;
    std::deque<Step> steps_;
    bool pending_ = false;
};

// A 24-bit bitmap: the top half in one colour, the bottom half in another (0xRRGGBB).
// Drops the files on the window as a file manager does: the drag enters, then the drop.
inline void dropFiles(QWidget& window, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPointF at(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    QVERIFY(dropped.isAccepted());
}

inline void writeTwoColorBmp(const std::string& path, int w, int h, std::uint32_t topRgb, std::uint32_t bottomRgb) {
    const auto halves = [&](int, int y) { return (h - 1 - y) < h / 2 ? topRgb : bottomRgb; };  // stored bottom-up
    BitmapFixture{.width = w, .height = h, .bits = 24, .rows = trueColorRows(w, h, halves)}.writeTo(path);
}

// A 24-bit bitmap of black and white columns one pixel wide, the first black: shrunk to a half
// and averaged they are an even grey, while every second column of them is all black.
inline void writeStripedBmp(const std::string& path, int w, int h) {
    const auto columns = [](int x, int) { return x % 2 ? 0xFFFFFFu : 0u; };
    BitmapFixture{.width = w, .height = h, .bits = 24, .rows = trueColorRows(w, h, columns)}.writeTo(path);
}

// A 4-bit bitmap of one colour index (the reader reports progress on every row of these).
inline void writeFourBitBmp(const std::string& path, int w, int h) {
    std::vector<std::uint32_t> greys(16);
    for (int i = 0; i < 16; ++i)
        greys[i] = std::uint32_t(i * 0x111111);
    const std::vector<std::uint8_t> rows(std::size_t((w * 4 + 31) / 32 * 4) * h, 0x11);
    BitmapFixture{.width = w, .height = h, .bits = 4, .colors = greys, .rows = rows, .colorsUsed = 16}.writeTo(path);
}

inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The pixel area of a 24-bit bitmap file.
inline std::vector<std::uint8_t> bmpPixels(const std::string& path) {
    const std::vector<std::uint8_t> f = fileBytes(path);
    if (f.size() < 54)
        return {};
    const std::uint32_t offset = f[10] | f[11] << 8 | f[12] << 16 | std::uint32_t(f[13]) << 24;
    return std::vector<std::uint8_t>(f.begin() + offset, f.end());
}

inline std::vector<std::uint8_t> pixelBytes(DIBImage& image) {
    ImageLock lock(image);
    const std::uint8_t* bits = image.BitsPtr();
    return std::vector<std::uint8_t>(bits, bits + image.RowBytes() * std::uint64_t(image.Height()));
}

// The box around the dark pixels of a page rendered to grey.
inline QRect inkBox(const QImage& page) {
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A QApplication on an offscreen screen of 1024 x 768, with the settings in a temporary folder.
#define VUZAD_DESKTOP_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char** argv) {                                                            \
        QTemporaryDir home;                                                                      \
        qputenv("VUZAD_AZI_HOME", home.path().toUtf8());                                         \
        const QString config = home.filePath("screen.json");                                     \
        QFile f(config);                                                                         \
        f.open(QIODevice::WriteOnly);                                                            \
        f.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768,)"             \
                R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");                            \
        f.close();                                                                               \
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());                 \
        QApplication app(argc, argv);                                                            \
        app.setQuitOnLastWindowClosed(false);                                                    \
        TestClass test;                                                                          \
        return QTest::qExec(&test, argc, argv);                                                  \
    }
