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

// What both size dialogs do with their two sides: a side typed and left is read at once
// (clearing the presets), OK reads a side still being typed, and a side not positive is refused
// with a message.
class SideEditsDialog : public QDialog {
    Q_OBJECT

protected:
    explicit SideEditsDialog(QWidget* parent) : QDialog(parent) {}
    bool eventFilter(QObject* object, QEvent* event) override;
    void done(int result) override;
    bool readEdit(int which);  // 0 width, 1 height; false after the message
    virtual void takeSide(int which, int value) = 0;

    QLineEdit* edits_[2];
    QRadioButton* presets_[6];
    std::array<SizeWH, 6> presetSizes_;
    SizeWH size_;
    bool ending_ = false, inMessage_ = false;
};

class SizeDialog : public SideEditsDialog {
    Q_OBJECT
public:
    // caption: "New Image", "Redimension Image" or "Redimension Area".
    SizeDialog(QWidget* parent, const QString& caption, SizeWH start);
    SizeWH size() const { return size_; }

private:
    void takeSide(int which, int value) override;
    void show(SizeWH s);
};

class ResizeDialog : public SideEditsDialog {
    Q_OBJECT
public:
    ResizeDialog(QWidget* parent, bool area, SizeWH present);
    SizeWH size() const { return size_; }

private:
    void takeSide(int which, int value) override;
    void setSize(SizeWH requested, Modified modified);

    QCheckBox* keepAspect_;
    SizeWH present_;
    bool setting_ = false;
};
