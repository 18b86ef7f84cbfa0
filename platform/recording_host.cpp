/*
 * Keeps messages in the list set by recordInto while answering them at once; replayMessages later
 * shows them without an owner, ignoring the answers.
 */
#include "platform/recording_host.h"

#include "platform/headless_host.h"

int RecordingHost::messageBox(HostWindow, const std::string& text, const std::string& caption, int style) {
    if (into_)
        into_->push_back({text, caption, style});
    return HeadlessHost::answerToGoOn(style, text);
}

void replayMessages(const std::vector<RecordedMessage>& messages) {
    for (const RecordedMessage& m : messages)
        host().messageBox(nullptr, m.text, m.caption, m.style);
}
