#pragma once
// Dialog 58 "Multiple File Open": files picked from folders into a list, saved to or read
// from name-list files, and the destination of the run.

#include <QDialog>
#include <functional>
#include <string>

#include "multi/run_state.h"

class QListWidget;

struct MultipleOpenHooks {
    // The save (true) or open dialog for a name-list file; false on Cancel.
    std::function<bool(bool save, std::string& path)> listFileDialog;
    // The options dialog of a destination (button 23).
    std::function<void(int destination)> setup;
};

class MultipleOpenDialog : public QDialog {
    Q_OBJECT
public:
    MultipleOpenDialog(QWidget* owner, const std::string& folder, FileList& list, Settings& settings,
                       MultipleOpenHooks hooks);
    const std::string& folder() const { return folder_; }
    // The destination code of the checked radio button.
    int destination() const;

private:
    void refresh();
    void addEntries(bool all);
    void saveList();
    void loadList();
    void finish();

    std::string folder_;
    FileList& list_;
    Settings& settings_;
    MultipleOpenHooks hooks_;
    QListWidget* files_ = nullptr;
    QListWidget* picked_ = nullptr;
};
