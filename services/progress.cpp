/*
 * Keeps the state of long operations and lets them show progress, handle events and learn of a
 * cancel. Each LongOperation installs itself on construction, for the program or for its thread
 * alone, and the free functions forward to the one that is current when they are called.
 * reportProgress is the usual way in: it updates the title, then pumps events, and on a cancel or
 * exit runs the abort routine and returns false.
 */
#include "services/progress.h"

#include <cstdio>

#include "platform/host.h"
#include "services/long_operation.h"

namespace {
LongOperation* installed = nullptr;
thread_local LongOperation* installedOnThread = nullptr;

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

LongOperation& current();
}  // namespace

LongOperation::LongOperation() : previous_(installed) { installed = this; }

LongOperation::LongOperation(ThisThreadOnly) : previous_(installedOnThread), thisThreadOnly_(true) {
    installedOnThread = this;
}

LongOperation::~LongOperation() {
    LongOperation*& slot = thisThreadOnly_ ? installedOnThread : installed;
    // Lifetimes must nest, as each object remembers the one before it. A thread's own object has
    // to be destroyed on the thread that made it, since its slot is thread-local.
    if (slot == this)
        slot = previous_;
}

namespace {
// The program and the tests run under a program state or a long operation of their own;
// engine code called without one (a benchmark) gets one that lives as long as the process.
LongOperation& current() {
    if (installedOnThread)
        return *installedOnThread;
    if (!installed) {
        static LongOperation processWide;  // installs itself
    }
    return *installed;
}
}  // namespace

// False means stop. A cancel is used up by the call that reports it, so the next call handles
// events again, while exiting gives false each time. The flag is tested again after processEvents
// because a handler may have called requestCancel meanwhile.
bool LongOperation::pump() {
    if (!exiting_ && !cancelRequested_ && host().processEvents())
        cancelRequested_ = true;
    if (cancelRequested_) {
        cancelRequested_ = false;
        return false;
    }
    return !exiting_;
}

void LongOperation::beginBusy() {
    if (busy_++ == 0)
        host().setToolbarEnabled(false);
}

void LongOperation::endBusy() {
    // Only the outermost end enables the toolbar: two begins and one end leave it disabled. A
    // surplus end is ignored.
    if (busy_ > 0 && --busy_ == 0)
        host().setToolbarEnabled(true);
}

void LongOperation::beginExit() {
    host().setToolbarEnabled(false);
    exiting_ = true;
}

void LongOperation::beginWaitCursor() {
    ++waitCursor_;
    host().beginWaitCursor();
}

void LongOperation::endWaitCursor() {
    // The host hears of each begin, but of an end only when the count runs out.
    if (--waitCursor_ > 0)
        return;
    waitCursor_ = 0;
    host().endWaitCursor();
}

void LongOperation::setProgressFile(const std::string& path) {
    // Paths keep their case on this platform; the short name shown in the title is lower case.
    progressPath_ = path;
    std::string::size_type slash = path.find_last_of('/');
    progressName_ = lowered(slash == std::string::npos ? path : path.substr(slash + 1));
}

bool LongOperation::reportProgress(std::int32_t done, std::int32_t total) {
    // 64 bits, because done * 100 overflows 32 bits above 21474836. 50 of 200 gives "-25%"; an
    // empty total counts as 100.
    std::int64_t percent = total > 0 ? std::int64_t(done) * 100 / total : 100;
    // The title changes only with the percentage, so a new file needs resetProgress first or an
    // equal figure would leave the old name standing.
    if (percent != lastPercent_) {
        // Names have no length limit here, so only the percentage goes through the buffer.
        char figure[16];
        std::snprintf(figure, sizeof figure, "-%02d%%", int(percent));
        host().showProgressTitle(progressName_ + figure);
        lastPercent_ = int(percent);
    }
    if (pump())
        return true;
    if (abortRoutine_) {
        // Called through a copy, so the routine may replace itself with swapAbortRoutine while it
        // runs.
        auto routine = abortRoutine_;
        routine();
    }
    return false;
}

std::function<void()> LongOperation::swapAbortRoutine(std::function<void()> routine) {
    std::function<void()> previous = std::move(abortRoutine_);
    abortRoutine_ = std::move(routine);
    return previous;
}

bool pumpMessages() { return current().pump(); }
void requestCancel() { current().requestCancel(); }
void beginBusy() { current().beginBusy(); }
void endBusy() { current().endBusy(); }
bool isIdle() { return current().isIdle(); }
void beginExit() { current().beginExit(); }
bool isExiting() { return current().isExiting(); }
void beginWaitCursor() { current().beginWaitCursor(); }
void endWaitCursor() { current().endWaitCursor(); }
void showProgressMenu(int menu) { host().showProgressMenu(menu); }
void restoreMainMenu() { host().restoreMainMenu(); }
void setProgressFile(const std::string& path) { current().setProgressFile(path); }
const std::string& progressName() { return current().progressName(); }
void resetProgress() { current().resetProgress(); }
bool reportProgress(std::int32_t done, std::int32_t total) { return current().reportProgress(done, total); }
void restoreTitle() { host().restoreTitle(); }

// Constructor and destructor both ask for the current operation, so the same one must be current
// at both ends for the old routine to return to its place.
ScopedAbortRoutine::ScopedAbortRoutine(std::function<void()> routine)
    : previous_(current().swapAbortRoutine(std::move(routine))) {}

ScopedAbortRoutine::~ScopedAbortRoutine() { current().swapAbortRoutine(std::move(previous_)); }
