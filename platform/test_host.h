#pragma once
// A host for tests: records every message with its style, answers questions from a
// script, and can request a cancel at the Nth progress pump.

#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"

class TestHost : public Host {
public:
    struct Message {
        std::string text;
        int style;
    };

    int messageBox(HostWindow owner, const std::string& text, const std::string& caption,
                   int style) override;
    bool processEvents() override;
    void showProgressTitle(const std::string& title) override { titles.push_back(title); }
    void restoreTitle() override { ++titleRestores; }
    void imagePaletteChanged(const DIBImage&) override { ++paletteChanges; }
    ScreenMetrics screenMetrics() const override { return screen; }

    // Answers for the next questions, in order; when none is left a question gets defaultAnswer.
    void answer(int result) { answers.push_back(result); }
    // Answer a cancel request from the Nth call of processEvents (1 = the first).
    void cancelAtPump(int n) { cancelAt = n; }
    // The last message, or "" when none was shown.
    std::string lastText() const { return messages.empty() ? std::string() : messages.back().text; }

    std::vector<Message> messages;
    std::vector<std::string> titles;
    std::deque<int> answers;
    int defaultAnswer = kIdOk;
    int pumps = 0;
    int cancelAt = 0;
    int titleRestores = 0;
    int paletteChanges = 0;
    ScreenMetrics screen;
};
