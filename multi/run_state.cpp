/*
 * Keeps the flags of a run over many files and sends the names of a drop or a stored list to the
 * destination in DropTo. A stored list changes DropTo for one run; runFiles empties the list and
 * puts the old value back afterwards.
 */
#include "multi/run_state.h"

#include "services/messages.h"
#include "services/progress.h"

void RunState::beginRun() {
    beginBusy();
    active_ = true;
    stopRequested_ = false;
    waiting_ = false;
}

void RunState::endRun() {
    // While the program is closing the flags stay set, so runFiles refuses to start another run.
    if (!isExiting()) {
        active_ = false;
        stopRequested_ = false;
        waiting_ = false;
    }
    endBusy();
}

bool storePickedList(FileList& list, Settings& settings, const std::vector<std::string>& names, int destination) {
    if (names.empty())
        return false;
    list.names = names;
    // Must be read before the next line overwrites it, as runFiles restores DropTo from here.
    list.savedDropTo = settings.DropTo();
    settings.setDropTo(destination);
    list.listMode = true;
    return true;
}

const char* dropQuestionName(int destination) {
    switch (destination) {
    case kRunBatch: return "Compress";
    case kRunPrinter: return "Printer";
    case kRunContactSheet: return "Contact Sheet";
    default: return nullptr;
    }
}

void runFiles(RunState& run, Settings& settings, RunTarget& target, FileList& list,
              const std::vector<std::string>& dropped) {
    if (run.isRunActive())
        return;
    target.setDropsAccepted(false);
    const std::vector<std::string> names = list.listMode ? list.names : dropped;
    // The save question comes first, so it is asked even when there are no names.
    if (target.askSaveChanges() && !names.empty()) {
        run.setCount(int(names.size()));
        run.setIndex(0);
        run.beginRun();
        const int destination = settings.DropTo();
        bool go = true;
        // Only a drop is confirmed; a stored list goes straight to its destination.
        if (!list.listMode) {
            if (const char* name = dropQuestionName(destination))
                go = askYesNo("Are you sure you want to drop to %s?", name) == kIdYes;
        }
        if (go) {
            switch (destination) {
            case kRunBatch: target.runBatchCompression(names); break;
            case kRunPrinter: target.runPrinting(names); break;
            case kRunContactSheet: target.makeContactSheet(names); break;
            default: target.runSlideshow(names); break;
            }
        }
        run.endRun();
        if (!isExiting())
            target.afterRun();
    }
    // Also reached when the user cancelled or declined, so the list and the changed DropTo do not
    // leak into the next drop.
    if (list.listMode) {
        list.names.clear();
        settings.setDropTo(list.savedDropTo);
        list.listMode = false;
    }
    target.setDropsAccepted(true);
}
