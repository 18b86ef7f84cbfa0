#pragma once
// The program's help window: the pages of resources/help in a text browser with links,
// back, forward, contents and a find field.

#include <QWidget>

class QLineEdit;

// Registers the help pages and the program's icon pictures (help.qrc).
void initHelpResources();

class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // The one help window of the program, made on first use.
    static HelpWindow& instance();
    // Whether the window has been made (help was used).
    static bool exists();

    // Shows the page of this context number; a number with no page shows the contents.
    void showContext(int context);
    void showContents();
    QTextBrowser* browser() const { return browser_; }
    // Finds the text on the page from the cursor on, wrapping once; false when absent.
    bool find(const QString& text);

private:
    HelpWindow();
    void showPage(const QString& page);
    void followModalDialog();

    QTextBrowser* browser_ = nullptr;
    QLineEdit* findField_ = nullptr;
};
