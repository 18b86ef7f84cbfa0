// Printing to a real CUPS queue: a private scheduler started by the test with one queue,
// made the default printer; Print sends the picture, and the job's document (kept in the
// spool) is a PDF whose page shows the picture where the printer options put it.

#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <signal.h>
#include <unistd.h>

#include "desktop_support.h"
#include "multi/ui/printer_selection.h"
#include "platform/qt/desktop_host.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"

// The scheduler is started once in initTestCase and serves the test slot. All its files lie under
// root_, which is declared before cupsd_ and therefore outlives the process object.
class CupsPrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QProcess cupsd_;

    QString path(const QString& name) const { return root_.filePath(name); }
    // Blocks until the program ends. The result is false when it cannot start, runs longer than 20
    // seconds or exits with a code other than 0, so callers can poll with it.
    bool run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(20000) && p.exitCode() == 0;
    }

private slots:
    // The order matters: folders and both configuration files come first, then the scheduler, then
    // the environment variable that leads clients to it, and the queue last.
    void initTestCase() {
        if (::geteuid() != 0 || QStandardPaths::findExecutable("cupsd", {"/usr/sbin"}).isEmpty() ||
            QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("needs root, cupsd (cups) and pdftoppm (poppler-utils)");
        QVERIFY(root_.isValid());
        // The scheduler runs its jobs as lp, who must reach the folder.
        QFile::setPermissions(root_.path(), QFileDevice::Permissions(0x7777));
        for (const char* d : {"spool", "cache", "state", "log"}) {
            QVERIFY(QDir(root_.path()).mkdir(d));
            QFile::setPermissions(path(d), QFileDevice::Permissions(0x7777));
        }
        QFile conf(path("cupsd.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // PreserveJobFiles keeps a job's document after the job is done. Without it the spool file
        // could vanish before the test reads it.
        conf.write(("Listen " + path("cups.sock") + "\nPreserveJobFiles Yes\nLogLevel warn\n"
                    "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                    "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"
                    "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n").toUtf8());
        // Closing flushes the text to disk, which must happen before cupsd reads it.
        conf.close();
        QFile files(path("cups-files.conf"));
        QVERIFY(files.open(QIODevice::WriteOnly));
        // FileDevice allows queues with a file: address, which the queue created below needs.
        files.write(("FileDevice Yes\nServerRoot " + root_.path() + "\nRequestRoot " + path("spool") +
                     "\nCacheDir " + path("cache") + "\nStateDir " + path("state") + "\nTempDir " + path("spool") +
                     "\nAccessLog " + path("log/access_log") + "\nErrorLog " + path("log/error_log") +
                     "\nPageLog " + path("log/page_log") +
                     "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\n")
                        .toUtf8());
        files.close();
        // With -f the scheduler stays in the foreground, so it remains the child of cupsd_ and its
        // process id is the one that cleanup signals.
        cupsd_.start("/usr/sbin/cupsd", {"-f", "-c", path("cupsd.conf"), "-s", path("cups-files.conf")});
        QVERIFY(cupsd_.waitForStarted());
        // Inherited by the lpstat and lpadmin processes and read by the CUPS library in this
        // process, so they talk to the private scheduler rather than the system's.
        qputenv("CUPS_SERVER", path("cups.sock").toUtf8());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("cups.sock")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(run("lpstat", {"-r"}), 10000);
        // A raw queue passes the document on unfiltered, and the device discards it. What the test
        // examines is the copy in the spool. The -E after -p enables the queue and lets it accept
        // jobs.
        QVERIFY(run("lpadmin", {"-p", "vuzadq", "-E", "-v", "file:///dev/null", "-m", "raw"}));
        QVERIFY(run("lpadmin", {"-d", "vuzadq"}));
    }
    void cleanupTestCase() {
        // The scheduler is not running when the setup was skipped or failed before starting it.
        if (cupsd_.state() != QProcess::NotRunning) {
            ::kill(pid_t(cupsd_.processId()), SIGTERM);
            cupsd_.waitForFinished(10000);
        }
    }

    void printReachesTheQueue() {
        auto host = std::make_unique<DesktopHost>(MessageBoxDialog::runAlone);
        // Taken before the host is moved into the program state, which owns it from then on.
        DesktopHost& desktopHost = *host;
        ProgramState program(std::move(host), DisplayClass::TrueColour);
        MainWindow window(program);
        desktopHost.setMainWindow(&window);
        window.finishStarting();
        window.show();
        const QString picture = path("shown.bmp");
        // Both halves are black, so the picture is one dark square that inkBox can measure.
        writeTwoColorBmp(picture.toStdString(), 300, 300, 0, 0);
        QVERIFY(window.fileCommands().openNamedFile(picture.toStdString()));
        program.settings.setFitPrinterPage(0);
        program.settings.setCenterPrinterPage(1);

        // The step is queued before the command is sent, because the modal dialog is answered from
        // inside its own event loop.
        UiScript script;
        QString printer;
        script.onDialog("dlg35", [&](QDialog* d) {
            printer = d->findChild<QLabel*>("ctl1088")->text();
            d->findChild<QPushButton*>("ctl1")->click();
        });
        window.dispatch(kCmdPrint);
        QTRY_VERIFY(script.finished());
        QVERIFY2(printer.startsWith("Default Printer (vuzadq on"), qPrintable(printer));

        // The job was accepted and its document is the printed page.
        QString document;
        // Looks in the spool again on each try. A job's first document is named d, the job number
        // and -001.
        QTRY_VERIFY_WITH_TIMEOUT(!(document = [&] {
                                       const QStringList d = QDir(path("spool")).entryList({"d*-001"});
                                       return d.isEmpty() ? QString() : path("spool/" + d.first());
                                   }()).isEmpty(),
                                 15000);
        QFile spooled(document);
        // The file can exist before its content does, so wait until it has some length.
        QTRY_VERIFY_WITH_TIMEOUT(spooled.size() > 100, 5000);
        QVERIFY(spooled.open(QIODevice::ReadOnly));
        QVERIFY(spooled.read(5) == "%PDF-");
        spooled.close();
        QProcess render;
        // At 30 dots per inch in grey, -singlefile writes exactly page.pgm, with no page number in
        // the name.
        render.start("pdftoppm", {"-r", "30", "-gray", "-singlefile", document, path("page")});
        QVERIFY(render.waitForFinished(30000));
        QImage page(path("page.pgm"));
        QVERIFY(!page.isNull());
        const QRect ink = inkBox(page);
        // A square of 300 dots at the printer's resolution, centred on the page.
        const QPrinter& p = window.printerSelection().printer();
        // Converts printer dots to rendered pixels: at 300 dots per inch the side is 300 * 30 /
        // 300 = 30, at 600 it is 15.
        const int side = 300 * 30 / p.resolution();
        QVERIFY2(std::abs(ink.width() - side) <= 2 && std::abs(ink.height() - side) <= 2,
                 qPrintable(QString("ink %1x%2, side %3").arg(ink.width()).arg(ink.height()).arg(side)));
        // The tolerance is 4 * 30 / 10 = 12 pixels, or 0.4 inch at this rendering.
        QVERIFY(std::abs(ink.center().x() - page.width() / 2) <= 4 * 30 / 10);
        // The window is destroyed before the program state that holds the host, so the host has to
        // let go of it first.
        desktopHost.setMainWindow(nullptr);
    }
};

VUZAD_DESKTOP_TEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"
