#pragma once
// Opening names one after another as one run, without waiting between them (the names of
// the command line), repeated while SSCycle is on.

#include <functional>
#include <string>
#include <vector>

#include "multi/run_state.h"

// The names of a text separated by white space, in order.
std::vector<std::string> splitNameText(const std::string& text);

struct NameRun {
    RunState& run;
    // Opens a file into the main image as open-by-name does; false on failure.
    std::function<bool(const std::string&)> open;
    // Asked after a failed file when names remain: true ends the run.
    std::function<bool()> cancelRemaining;
    std::function<void(bool accepted)> setDropsAccepted = [](bool) {};
};

// Opens every name in order; with cycle on the list is repeated until the run is stopped,
// though a pass that opened nothing is not repeated. Ignored while a run is active.
void runNameList(NameRun& names, const std::vector<std::string>& list, bool cycle);
// runNameList over the names of a text.
void runNameText(NameRun& names, const std::string& text, bool cycle);
