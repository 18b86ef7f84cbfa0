#pragma once
// The two size dialogs: template 36 (New and Redimension) and template 33 (Resize, which
// can keep the aspect ratio).

#include <QDialog>

#include "retouch/size_rule.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Presets 4 and 5 as the screen is now: the desktop and the largest client area.
std::array<SizeWH, 6> currentSizePresets(QWidget* window);

class SizeDialog : public QDialog {
    Q_OBJECT
public:
    // caption: "New Image", "Redimension Image" or "Redimension Area".
    SizeDialog(QWidget* parent, const QString& caption, SizeWH start);
    SizeWH size() const { return size_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void done(int result) override;

private:
    bool readEdit(int which);  // 0 width, 1 height; false after the message
    void show(SizeWH s);

    QLineEdit* edits_[2];
    QRadioButton* presets_[6];
    std::array<SizeWH, 6> presetSizes_;
    SizeWH size_;
    bool ending_ = false, inMessage_ = false;
};

class ResizeDialog : public QDialog {
    Q_OBJECT
public:
    ResizeDialog(QWidget* parent, bool area, SizeWH present);
    SizeWH size() const { return size_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void done(int result) override;

private:
    bool readEdit(int which);
    void setSize(SizeWH requested, Modified modified);

    QLineEdit* edits_[2];
    QCheckBox* keepAspect_;
    QRadioButton* presets_[6];
    std::array<SizeWH, 6> presetSizes_;
    SizeWH present_, size_;
    bool ending_ = false, inMessage_ = false, setting_ = false;
};
