#pragma once
// Batch conversion: every file of a run read and written as a file of one type, beside its
// source or in a folder of its own, on several workers. Names follow the batch JPEG run's
// rule, and RunOutputs decides what may be written, in list order, as a run on one worker
// would.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/engine.h"
#include "multi/batch_compression.h"

// The source's name with the format's extension (added when the name has none), in folder
// when one is given, else beside the source.
std::string batchOutputName(const std::string& source, int format, const std::string& folder = {});

struct BatchConvert {
    explicit BatchConvert(Engine& shared) : engine(shared) {}

    Engine& engine;
    int format = 0;
    std::string folder;   // "" beside each source
    int jobs = 0;         // 0: every core the process may use
    std::uint32_t fillColor = 0;
    // Asked after a failed load when files remain: true stops the run.
    std::function<bool()> cancelRemaining = [] { return false; };
    // Files done of files, in list order.
    std::function<void(int done, int total)> progress = [](int, int) {};
    // Called while the run waits for its workers; false stops it.
    std::function<bool()> whileWaiting;
};

// A failed load goes on with the next file; a failed save ends the run after it; a name the
// run may not write is named and skipped. Messages come in list order.
RunCount runBatchConvert(BatchConvert& batch, const std::vector<std::string>& names);

// The window's title while a batch runs: "Batch JPEG: 3 of 10 files".
std::string batchProgressTitle(int done, int total);
