/*
 * Plays the user in tests: messages are recorded, and questions take scripted answers in order.
 */
#include "platform/test_host.h"

int TestHost::messageBox(HostWindow, const std::string& text, const std::string&, int style) {
    messages.push_back({text, style});
    // A plain OK message uses up no scripted answer.
    if ((style & 0x0F) == kMbOk)
        return kIdOk;
    if (answers.empty())
        return defaultAnswer;
    int a = answers.front();
    answers.pop_front();
    return a;
}

bool TestHost::processEvents() {
    ++pumps;
    return cancelAt > 0 && pumps == cancelAt;
}
