#pragma once
// The program's help window: the pages of resources/help in a text browser with links,
// back, forward, contents and a find field.

#include <QPointer>
#include <QWidget>

class QLineEdit;

// Registers the help pages and the program's icon pictures (help.qrc).
void initHelpResources();

class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();

    // Shows the page of this context number; a number with no page shows the contents.
    void showContext(int context);
    void showContents();
    QTextBrowser* browser() const { return browser_; }
    // Finds the text on the page from the cursor on, wrapping once; false when absent.
    bool find(const QString& text);

private:
    void showPage(const QString& page);
    void followModalDialog();

    QTextBrowser* browser_ = nullptr;
    QLineEdit* findField_ = nullptr;
};

// The help of one main window: its help window, made when help is first asked for (and again
// after it went with a dialog), and the place the dialogs' Help buttons lead while it lives.
class ProgramHelp {
public:
    ProgramHelp();
    ~ProgramHelp();
    ProgramHelp(const ProgramHelp&) = delete;
    ProgramHelp& operator=(const ProgramHelp&) = delete;

    HelpWindow& window();
    // The page of a context number (every dialog's Help button), or the contents (F1).
    void showContext(int context) { window().showContext(context); }
    void showContents() { window().showContents(); }

private:
    QPointer<HelpWindow> window_;
};
