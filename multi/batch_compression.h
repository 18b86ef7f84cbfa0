#pragma once
// Batch compression: every file of a run written beside its source as a JPEG file with the
// current compression options (multi/batch_convert.h runs it).

#include <string>

// The source's folder and name with the extension ".jpg" (added when the name has none).
std::string batchJpegName(const std::string& source);

// How many files of a run were handled and how many failed (or were not reached).
struct RunCount {
    int done = 0;
    int failed = 0;
};
