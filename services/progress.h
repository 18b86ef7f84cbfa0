#pragma once
// Long operations: the message pump that carries a cancel request, the progress
// percentage in the title, the busy count and the exiting flag. They act on the current
// LongOperation (services/long_operation.h), which the program state owns.

#include <cstdint>
#include <functional>
#include <string>

// Processes pending events; false when the operation must stop (a cancel was
// requested, consumed by this call, or the program is exiting).
bool pumpMessages();
void requestCancel();

void beginBusy();
void endBusy();
bool isIdle();

void beginExit();
bool isExiting();

void beginWaitCursor();
void endWaitCursor();
void showProgressMenu(int menu);
void restoreMainMenu();

// The file whose progress is shown: its name and extension, lower-cased.
void setProgressFile(const std::string& path);
const std::string& progressName();
void resetProgress();
// Shows "%s-%02d%%" when the percentage changes and pumps. On a stop it runs the
// abort routine of the running read or write and returns false: the caller must
// then return at once without touching the image or the file again.
bool reportProgress(std::int32_t done, std::int32_t total);
void restoreTitle();

// The cancel routine of the read or write in progress (installed by the load and
// save dispatchers for their duration).
class ScopedAbortRoutine {
public:
    explicit ScopedAbortRoutine(std::function<void()> routine);
    ~ScopedAbortRoutine();
    ScopedAbortRoutine(const ScopedAbortRoutine&) = delete;
    ScopedAbortRoutine& operator=(const ScopedAbortRoutine&) = delete;

private:
    std::function<void()> previous_;
};
