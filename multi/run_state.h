#pragma once
// The state of a run over many files, shared by its destinations, and the dispatcher that
// hands the files of a drop or a picked list to the destination chosen by DropTo.

#include <string>
#include <vector>

#include "services/settings.h"

// The destination codes, the values of DropTo.
enum RunDestination : int { kRunSlideshow = 111, kRunBatch = 112, kRunPrinter = 113, kRunContactSheet = 114 };

// One run at a time; the destinations check stop requested before each file.
class RunState {
public:
    bool isRunActive() const { return active_; }
    bool isStopRequested() const { return stopRequested_; }
    void requestStop() { stopRequested_ = true; }
    bool isWaiting() const { return waiting_; }
    void setWaiting(bool waiting) { waiting_ = waiting; }
    int index() const { return index_; }
    int count() const { return count_; }
    void setIndex(int index) { index_ = index; }
    void setCount(int count) { count_ = count; }

    // beginBusy, run active, no stop requested.
    void beginRun();
    // Run active and stop requested off (unless the program is closing), then endBusy.
    void endRun();

private:
    bool active_ = false;
    bool stopRequested_ = false;
    bool waiting_ = false;
    int index_ = 0;
    int count_ = 0;
};

// The list the Multiple File Open dialog stores for the run it starts.
struct FileList {
    std::vector<std::string> names;
    bool listMode = false;
    int savedDropTo = kRunSlideshow;
};

// Stores the picked names and makes the destination current for the run; the saved DropTo
// comes back when the run ends. False (nothing stored) for an empty list.
bool storePickedList(FileList& list, Settings& settings, const std::vector<std::string>& names, int destination);

// What a run needs from the window and the four destinations.
class RunTarget {
public:
    virtual ~RunTarget() = default;
    virtual void setDropsAccepted(bool accepted) = 0;
    // False when the user cancelled (the image was changed and kept).
    virtual bool askSaveChanges() = 0;
    virtual void runSlideshow(const std::vector<std::string>& names) = 0;
    virtual void runBatchCompression(const std::vector<std::string>& names) = 0;
    virtual void runPrinting(const std::vector<std::string>& names) = 0;
    virtual void makeContactSheet(const std::vector<std::string>& names) = 0;
    // After endRun, unless the full-screen view is open: the main menu back, the window placed.
    virtual void afterRun() = 0;
};

// The question a drop to this destination asks first; null for the slideshow.
const char* dropQuestionName(int destination);

// Runs the names of a drop (listMode false) or of the stored list (list mode) to the
// destination of DropTo. Ignored while a run is active.
void runFiles(RunState& run, Settings& settings, RunTarget& target, FileList& list,
              const std::vector<std::string>& dropped);
