#pragma once
// Batch compression: every file of a run loaded into the main image and written beside
// its source as a JPEG file with the current compression options.

#include <functional>
#include <string>
#include <vector>

#include "core/dibimage.h"
#include "formats/engine.h"
#include "multi/run_state.h"

// The source's folder and name with the extension ".jpg" (added when the name has none).
std::string batchJpegName(const std::string& source);

// How many files of a run were handled and how many failed (or were not reached).
struct RunCount {
    int done = 0;
    int failed = 0;
};

struct BatchRun {
    Engine& engine;
    DIBImage& mainImage;
    RunState& run;
    // Loads a file into the main image as open-by-name does; false on failure.
    std::function<bool(const std::string&)> open;
    // Asked after a failed load when files remain: true stops the run.
    std::function<bool()> cancelRemaining;
    // The source becomes the current file before its JPEG is written.
    std::function<void(const std::string&)> becameCurrent = [](const std::string&) {};
};

// A failed load goes on with the next file; a failed save ends the run after it. A JPEG
// name the run may not write (see RunOutputs) is named and skipped.
RunCount runBatchCompression(BatchRun& batch, const std::vector<std::string>& names);
