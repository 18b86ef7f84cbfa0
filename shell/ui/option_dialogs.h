#pragma once
// The option dialogs of the shell: Interface Options (59), Memory Options (55), Device
// Caps (39) and the About box (30).

#include <QDialog>
#include <functional>
#include <memory>

#include "shell/device_caps.h"

class ControlSet;
class Settings;

class InterfaceOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // placeMain puts the main window where the position mode says, at once.
    InterfaceOptionsDialog(QWidget* owner, Settings& settings, std::function<void()> placeMain);
    ~InterfaceOptionsDialog() override;
    ControlSet& controls() { return *controls_; }

    void accept() override;
    void reject() override;

private:
    void radioClicked(int number);

    Settings& settings_;
    std::function<void()> placeMain_;
    std::unique_ptr<ControlSet> controls_;
    int oldClipboard_, oldResize_, oldPos_, oldDrop_;
};

class MemoryOptionsDialog : public QDialog {
    Q_OBJECT
public:
    MemoryOptionsDialog(QWidget* owner, Settings& settings);
    ~MemoryOptionsDialog() override;
    ControlSet& controls() { return *controls_; }
    void accept() override;

private:
    Settings& settings_;
    std::unique_ptr<ControlSet> controls_;
};

class DeviceCapsDialog : public QDialog {
    Q_OBJECT
public:
    DeviceCapsDialog(QWidget* owner, const DeviceCapsFields& fields);
    ~DeviceCapsDialog() override;
    ControlSet& controls() { return *controls_; }

private:
    std::unique_ptr<ControlSet> controls_;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner);
    ~AboutDialog() override;
    // Closing the box is its OK.
    void reject() override { accept(); }

private:
    std::unique_ptr<ControlSet> controls_;
};

// The screen's figures as Qt reports them.
ScreenFacts screenFacts(const QWidget* window);
