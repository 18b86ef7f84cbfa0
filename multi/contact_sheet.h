#pragma once
// Building a contact sheet: every file of a run probed, laid out on one true-colour sheet,
// read at a reduced JPEG scale when much larger than its thumbnail, scaled and pasted, and
// labelled with its name in the "Contact" text record.

#include <string>
#include <vector>

#include "core/dibimage.h"
#include "formats/engine.h"
#include "multi/batch_compression.h"
#include "multi/contact_layout.h"
#include "multi/run_state.h"
#include "platform/text_rasterizer.h"

struct ContactSheetRun {
    Engine& engine;
    DIBImage& sheet;    // the main image, which becomes the sheet
    DIBImage& area;     // the work image each thumbnail passes through
    RunState& run;
    const TextRasterizer* fonts;
    int width = 0, height = 0;
    std::vector<std::string> names;
    std::vector<ContactRecord> records;
    int jobs = 0;  // the workers that read the thumbnails; 0: every core the process may use
};

// Takes every file's size and format. A file not recognised: "File format is not
// supported: %s"; one that cannot be opened: "Cannot open file: %s". False after a message.
bool probeContactFiles(ContactSheetRun& sheet);
// The sheet at the ContaDim size filled with the sheet background; false after
// "Not enough memory !".
bool createContactSheet(ContactSheetRun& sheet);
// Lays the records out afresh with a new label font; false after "Not enough memory !".
bool layoutContactRecords(ContactSheetRun& sheet);
// Places every thumbnail and label, stopping when stop requested is set. The thumbnails are
// read on workers, each at its own JPEG scale; the run's settings are left as they were. A
// file that cannot be read keeps its place empty and the sheet goes on. Reduces the colours
// when NeedQuantizeRead is on.
RunCount composeContactSheet(ContactSheetRun& sheet);
// Probe, sheet, layout and composition, without a preview: what a headless run does.
RunCount buildContactSheet(ContactSheetRun& sheet);
