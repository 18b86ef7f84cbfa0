#pragma once
// The host of command-line runs: messages go to standard error as "vuzad-azi: TEXT",
// questions are answered with the choice that lets the work go on.

#include "platform/host.h"

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(ScreenMetrics screen = {}) : screen_(screen) {}
    int messageBox(HostWindow owner, const std::string& text, const std::string& caption,
                   int style) override;
    void showProgressTitle(const std::string& title) override;
    void restoreTitle() override;
    ScreenMetrics screenMetrics() const override { return screen_; }
    void setScreen(ScreenMetrics screen) { screen_ = screen; }

    // The answer that lets the work go on for a question of the given style.
    static int answerToGoOn(int style, const std::string& text);
    // How many questions were answered so far; a run that answered one about its input
    // tells the caller through its exit status.
    int questionsAnswered() const { return questionsAnswered_; }

private:
    int questionsAnswered_ = 0;
    ScreenMetrics screen_;
    bool progressShown_ = false;
};
