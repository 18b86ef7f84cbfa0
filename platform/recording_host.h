#pragma once
// The host of a batch worker: what its reads and writes report is kept, to be shown by the
// run's own host in the order of the files; questions get the answer that lets the work go
// on, as a headless run gives; a stop of the run cancels the read or write in progress.

#include <atomic>
#include <string>
#include <vector>

#include "platform/host.h"

struct RecordedMessage {
    std::string text;
    std::string caption;
    int style = kMbOk;
};

class RecordingHost : public Host {
public:
    RecordingHost(const std::atomic<bool>& stop, ScreenMetrics screen) : stop_(stop), screen_(screen) {}

    int messageBox(HostWindow owner, const std::string& text, const std::string& caption, int style) override;
    bool processEvents() override { return stop_.load(std::memory_order_relaxed); }
    ScreenMetrics screenMetrics() const override { return screen_; }

    // The messages from here on go to into (null: dropped).
    void recordInto(std::vector<RecordedMessage>* into) { into_ = into; }

private:
    const std::atomic<bool>& stop_;
    ScreenMetrics screen_;
    std::vector<RecordedMessage>* into_ = nullptr;
};

// Shows the messages through the installed host, in the order they were recorded.
void replayMessages(const std::vector<RecordedMessage>& messages);
