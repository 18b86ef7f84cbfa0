/*
 * Opens a list of names back to back as one run of the shared run state, refusing drops until it
 * ends. A text is first cut at white space and then takes the same path.
 */
#include "multi/name_run.h"

#include <sstream>

#include "services/progress.h"

std::vector<std::string> splitNameText(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> names;
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}

void runNameList(NameRun& r, const std::vector<std::string>& list, bool cycle) {
    if (r.run.isRunActive() || list.empty())
        return;
    r.setDropsAccepted(false);
    r.run.setCount(int(list.size()));
    r.run.beginRun();
    bool openedOne = true;
    bool ended = false;
    while (openedOne && !ended) {
        // Cleared for each pass: with cycle on, a list whose files all fail would otherwise repeat
        // without end.
        openedOne = false;
        for (std::size_t i = 0; i < list.size() && !ended; ++i) {
            r.run.setIndex(int(i));
            const bool ok = r.open(list[i]);
            openedOne = openedOne || ok;
            ended = r.run.isStopRequested() || isExiting();
            // Not asked after the last name of a pass, where nothing remains to cancel.
            if (!ok && !ended && i + 1 < list.size() && r.cancelRemaining && r.cancelRemaining())
                ended = true;
        }
        if (!cycle)
            break;
    }
    r.run.endRun();
    r.setDropsAccepted(true);
}

void runNameText(NameRun& r, const std::string& text, bool cycle) { runNameList(r, splitNameText(text), cycle); }
