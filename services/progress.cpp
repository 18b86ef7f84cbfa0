#include "services/progress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/host.h"

namespace {
struct LongOperationState {
    int busy = 0;
    int waitCursor = 0;
    bool cancelRequested = false;
    bool exiting = false;
    int lastPercent = -1;
    std::string progressName;
    std::string progressPath;
    std::function<void()> abortRoutine;
};

LongOperationState& state() {
    static LongOperationState s;
    return s;
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

bool pumpMessages() {
    auto& s = state();
    if (!s.exiting && !s.cancelRequested)
        host().processEvents();
    if (s.cancelRequested) {
        s.cancelRequested = false;
        return false;
    }
    return !s.exiting;
}

void requestCancel() { state().cancelRequested = true; }

void beginBusy() {
    if (state().busy++ == 0)
        host().setToolbarEnabled(false);
}

void endBusy() {
    auto& s = state();
    if (s.busy > 0 && --s.busy == 0)
        host().setToolbarEnabled(true);
}

bool isIdle() { return state().busy == 0; }

void beginExit() {
    host().setToolbarEnabled(false);
    state().exiting = true;
}

bool isExiting() { return state().exiting; }

void beginWaitCursor() {
    ++state().waitCursor;
    host().beginWaitCursor();
}

void endWaitCursor() {
    auto& s = state();
    if (--s.waitCursor > 0)
        return;
    s.waitCursor = 0;
    host().endWaitCursor();
}

void showProgressMenu(int menu) { host().showProgressMenu(menu); }
void restoreMainMenu() { host().restoreMainMenu(); }

void setProgressFile(const std::string& path) {
    auto& s = state();
    // Paths keep their case on this platform; the short name shown in the title is lower case.
    s.progressPath = path;
    std::string::size_type slash = path.find_last_of('/');
    s.progressName = lowered(slash == std::string::npos ? path : path.substr(slash + 1));
}

const std::string& progressName() { return state().progressName; }

void resetProgress() { state().lastPercent = -1; }

bool reportProgress(std::int32_t done, std::int32_t total) {
    auto& s = state();
    std::int64_t percent = total > 0 ? std::int64_t(done) * 100 / total : 100;
    if (percent != s.lastPercent) {
        // Names have no length limit here, so only the percentage goes through the buffer.
        char figure[16];
        std::snprintf(figure, sizeof figure, "-%02d%%", int(percent));
        host().showProgressTitle(s.progressName + figure);
        s.lastPercent = int(percent);
    }
    if (pumpMessages())
        return true;
    if (s.abortRoutine) {
        auto routine = s.abortRoutine;
        routine();
    }
    return false;
}

void restoreTitle() { host().restoreTitle(); }

ScopedAbortRoutine::ScopedAbortRoutine(std::function<void()> routine)
    : previous_(std::move(state().abortRoutine)) {
    state().abortRoutine = std::move(routine);
}

ScopedAbortRoutine::~ScopedAbortRoutine() { state().abortRoutine = std::move(previous_); }

void resetLongOperationState() { state() = LongOperationState(); }
