#pragma once
// Dialog 52, the Image Filter Control Pannel, and dialog 53, Rename Filter.

#include <QDialog>
#include <functional>

#include "retouch/adjust_session.h"

class Settings;

class FilterDialog : public QDialog {
    Q_OBJECT
public:
    // current is the program-wide index of the current filter, kept between openings.
    FilterDialog(QWidget* parent, AdjustSession& session, Settings& settings, int& current,
                 std::function<void()> repaint);

private:
    void fillList();
    void showFilter();
    void readEdit(int edit);
    void readAllEdits();
    void exec_();
    void rename();
    void defaults();

    AdjustSession& session_;
    Settings& settings_;
    int& current_;
    std::function<void()> repaint_;
};

class RenameFilterDialog : public QDialog {
    Q_OBJECT
public:
    RenameFilterDialog(QWidget* parent, const QString& name);
    QString name() const;
};
