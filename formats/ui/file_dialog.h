#pragma once
// The program's open and save dialogs: a name box (1152), the files of the folder (1120),
// the folders (1121, "[..]" and "[name]"), the folder shown (1088), the type list (1136),
// OK (1), Cancel (2) and Help (998). OK runs the checks of the open or the save dialog.

#include <QDialog>
#include <string>
#include <vector>

#include "formats/file_commands.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

class FileDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Open, Save };
    FileDialog(QWidget* owner, Mode mode, const QString& title, const std::vector<FileType>& types,
               int typeIndex, const QString& name, const QString& directory);

    // The chosen file (absolute) and the 1-based type entry, after OK.
    QString chosenPath() const { return chosen_; }
    int typeIndex() const;
    QString directory() const { return directory_; }

private:
    void okPressed();
    void typeChanged();
    void enterDirectory(const QString& path);
    void refreshLists();
    QString currentFilter() const;

    Mode mode_;
    const std::vector<FileType>& types_;
    QString directory_;
    QString filter_;
    QString chosen_;
    QLineEdit* name_;
    QListWidget* files_;
    QListWidget* folders_;
    QLabel* folderLabel_;
    QComboBox* typeList_;
};
