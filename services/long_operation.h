#pragma once
// The state of long operations: the busy count, the wait-cursor count, a pending cancel
// request, the exiting flag, the file whose progress is shown and the abort routine of the
// read or write in progress. The program state owns one (a test may make its own); the one
// made last of those alive is the current one, which the free functions of
// services/progress.h work on.

#include <cstdint>
#include <functional>
#include <string>

class LongOperation {
public:
    LongOperation();
    // Current on the calling thread alone while it lives (a worker thread's own), leaving the
    // program's one to the other threads.
    struct ThisThreadOnly {};
    explicit LongOperation(ThisThreadOnly);
    ~LongOperation();
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

    bool pump();
    void requestCancel() { cancelRequested_ = true; }
    void beginBusy();
    void endBusy();
    bool isIdle() const { return busy_ == 0; }
    void beginExit();
    bool isExiting() const { return exiting_; }
    void beginWaitCursor();
    void endWaitCursor();
    void setProgressFile(const std::string& path);
    const std::string& progressName() const { return progressName_; }
    void resetProgress() { lastPercent_ = -1; }
    bool reportProgress(std::int32_t done, std::int32_t total);
    // Installs the abort routine and returns the one it replaces.
    std::function<void()> swapAbortRoutine(std::function<void()> routine);

private:
    int busy_ = 0;
    int waitCursor_ = 0;
    bool cancelRequested_ = false;
    bool exiting_ = false;
    int lastPercent_ = -1;
    std::string progressName_;
    std::string progressPath_;
    std::function<void()> abortRoutine_;
    LongOperation* previous_;
    bool thisThreadOnly_ = false;
};
