#pragma once
// The program's own message box: four layouts (question, exclamation, asterisk, no icon),
// buttons 1, 2 and 998 labelled and answering by the style's button bits.

#include <QDialog>

class QLabel;
class QPushButton;
struct BoxTemplate;

class MessageBoxDialog : public QDialog {
    Q_OBJECT
public:
    MessageBoxDialog(QWidget* owner, const QString& text, const QString& caption, int style);

    // Runs a box that belongs to no main window (before it is made or after it is gone).
    static int runAlone(QWidget* owner, const QString& text, const QString& caption, int style);

    // The template a style uses: 61 question, 62 exclamation, 63 asterisk, 64 no icon.
    static int templateFor(int style);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layOut(const BoxTemplate& box, const QString& text);
    void setButton(QPushButton* button, const char* text, int result);

    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* buttons_[3] = {};  // controls 1, 2, 998
    int results_[3] = {1, 2, 2};
};
