#pragma once
// The option dialogs of the shell: Interface Options (59), Memory Options (55), Device
// Caps (39) and the About box (30).

#include <QDialog>
#include <functional>

#include "shell/device_caps.h"

class Settings;

class InterfaceOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // placeMain puts the main window where the position mode says, at once.
    InterfaceOptionsDialog(QWidget* owner, Settings& settings, std::function<void()> placeMain);

    void accept() override;
    void reject() override;

private:
    void radioClicked(int number);

    Settings& settings_;
    std::function<void()> placeMain_;
    int oldClipboard_, oldResize_, oldPos_, oldDrop_;
};

class MemoryOptionsDialog : public QDialog {
    Q_OBJECT
public:
    MemoryOptionsDialog(QWidget* owner, Settings& settings);
    void accept() override;

private:
    Settings& settings_;
};

class DeviceCapsDialog : public QDialog {
    Q_OBJECT
public:
    DeviceCapsDialog(QWidget* owner, const DeviceCapsFields& fields);
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner);
    // Closing the box is its OK.
    void reject() override { accept(); }
};

// The screen's figures as Qt reports them.
ScreenFacts screenFacts(const QWidget* window);
