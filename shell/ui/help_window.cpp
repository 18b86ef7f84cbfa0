#include "shell/ui/help_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/help_topics.h"

// The pages are a resource of this library; a static library registers it by hand.
static void initHelpPages() { Q_INIT_RESOURCE(help); }
// Lets the program register the pages before a help window exists; HelpWindow::instance makes the
// same call, so opening help does not depend on this one.
void initHelpResources() { initHelpPages(); }

namespace {
const QString kHelpRoot = QStringLiteral("qrc:/help/");
}  // namespace

ProgramHelp::ProgramHelp() {
    setHelpHook([this](int context) { showContext(context); });
}

ProgramHelp::~ProgramHelp() {
    setHelpHook({});
    delete window_.data();
}

HelpWindow& ProgramHelp::window() {
    if (!window_) {
        initHelpPages();
        window_ = new HelpWindow;
    }
    return *window_;
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName("helpWindow");
    setWindowTitle("Vuzad Azi Help");
    setAttribute(Qt::WA_QuitOnClose, false);
    // Help closes with the program; a window that goes with a dialog is made again when asked.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    browser_->setSearchPaths({QStringLiteral(":/help")});

    auto* back = new QPushButton("&Back", this);
    auto* forward = new QPushButton("&Forward", this);
    auto* contents = new QPushButton("&Contents", this);
    back->setObjectName("helpBack"), forward->setObjectName("helpForward"), contents->setObjectName("helpContents");
    findField_ = new QLineEdit(this);
    findField_->setObjectName("helpFind");
    findField_->setPlaceholderText("Find on this page");
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(findField_, &QLineEdit::returnPressed, this, [this] { find(findField_->text()); });
    back->setEnabled(false), forward->setEnabled(false);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] { findField_->setFocus(), findField_->selectAll(); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(back), bar->addWidget(forward), bar->addWidget(contents), bar->addStretch(1);
    bar->addWidget(findField_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_);
    resize(560, 600);
}

void HelpWindow::showPage(const QString& page) {
    // A page missing from the resources would show an empty window: fall back to the contents.
    const QString name = QFile::exists(":/help/" + page) ? page : QString(kHelpContentsPage);
    browser_->setSource(QUrl(kHelpRoot + name));
    // Must come before show: changing the parent hides a widget.
    followModalDialog();
    show();
    raise();
    activateWindow();
}

// A modal dialog blocks every window but its own children, so while one runs the help
// window becomes its child, and goes back to being a window of its own when it closes.
void HelpWindow::followModalDialog() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Nothing to do without a modal dialog, or when the window already belongs to it; returning
    // here also avoids a second connection to the same dialog's finished signal.
    if (!modal || modal == parentWidget())
        return;
    // setParent can lose the window's place, so the geometry is read first and put back after.
    const QRect place = geometry();
    const bool shown = isVisible();
    setParent(modal, Qt::Window);
    if (shown)
        setGeometry(place);
    connect(modal, &QDialog::finished, this, [this, modal] {
        // The window may have moved to another dialog since this connection was made; then this
        // dialog's end must not detach it.
        if (parentWidget() != modal)
            return;
        const QRect at = geometry();
        const bool visible = isVisible();
        setParent(nullptr, Qt::Window);
        setGeometry(at);
        // Reparenting has hidden the window, so it is shown again only if the user had it open.
        if (visible)
            show();
    }, Qt::SingleShotConnection);
}

void HelpWindow::showContext(int context) { showPage(QString::fromStdString(helpPageFor(context))); }

void HelpWindow::showContents() { showPage(kHelpContentsPage); }

bool HelpWindow::find(const QString& text) {
    if (text.isEmpty())
        return false;
    if (browser_->find(text))
        return true;
    // Nothing from the cursor to the end, so search once more from the top. A match that lies only
    // above the cursor is found here; if the text is absent, the cursor stays at the start.
    QTextCursor start = browser_->textCursor();
    start.movePosition(QTextCursor::Start);
    browser_->setTextCursor(start);
    return browser_->find(text);
}
