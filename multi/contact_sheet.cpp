/*
 * Builds one picture from many files: a scaled thumbnail and a label for each name in the run. The
 * steps share a ContactSheetRun and depend on their order: probing sizes and fills the records,
 * creating the sheet sets its width and height, the layout needs both to place the records, and
 * composing reads the placed rectangles. Composing reads files on worker threads, but pastes,
 * labels and counts on the calling thread, so the sheet is touched by one thread. Each step shows
 * its own message on failure, and the caller gets counts of done and failed files.
 */
#include "multi/contact_sheet.h"

#include <memory>

#include "core/color_mapper.h"
#include "formats/dispatch.h"
#include "multi/file_workers.h"
#include "formats/image_format.h"
#include "retouch/text_overlay.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {
// The setting keeps red in the low byte; fills take blue there.
std::uint32_t rgbToBgr(std::uint32_t rgb) {
    // Swaps the outer two bytes and keeps the middle one: 0x112233 becomes 0x332211. Bits above
    // the low 24 are dropped.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Works on a copy of the label attributes, so the text and direction set for one file do not reach
// the settings. A record for which no label rectangle is found gets no label.
void drawLabel(ContactSheetRun& sheet, const ContactRecord& record, const std::string& path) {
    TextAttributes label = sheet.engine.settings->textAttributes(TextRecord::Contact);
    Rect rect;
    if (!contactLabelRect(record, label.alignment, sheet.width, sheet.height, rect))
        return;
    label.text = contactLabel(path);
    label.direction = 0;
    DrawTextIntoImage(sheet.fonts, sheet.sheet, label, &rect);
}
}  // namespace

// One bad file refuses the whole sheet: the first failure returns at once, and the records after
// it keep their default values.
bool probeContactFiles(ContactSheetRun& sheet) {
    sheet.records.assign(sheet.names.size(), ContactRecord{});
    for (std::size_t i = 0; i < sheet.names.size(); ++i) {
        const ProbeResult probe = probeFormatAndSize(sheet.engine, sheet.names[i]);
        if (probe.format == CannotOpen) {
            showWarning("Cannot open file: %s", sheet.names[i].c_str());
            return false;
        }
        if (probe.format == NoFormat || probe.width <= 0 || probe.height <= 0) {
            showWarning("File format is not supported: %s", sheet.names[i].c_str());
            return false;
        }
        ContactRecord& r = sheet.records[i];
        r.width = std::int16_t(probe.width);
        r.height = std::int16_t(probe.height);
        // The record takes the probe's flavor, not the format code tested above.
        r.format = std::int16_t(probe.flavor);
    }
    return true;
}

bool createContactSheet(ContactSheetRun& sheet) {
    const Settings& s = *sheet.engine.settings;
    contactSheetSize(s.ContaDim(), sheet.width, sheet.height);
    if (!sheet.sheet.Create(sheet.width, sheet.height, true, nullptr, 0, 0)) {
        reportNoMemory();
        return false;
    }
    Rect all;
    sheet.sheet.GetBounds(all);
    sheet.sheet.FillRectColor(all, rgbToBgr(s.contactBackground()));
    return true;
}

bool layoutContactRecords(ContactSheetRun& sheet) {
    const TextAttributes& label = sheet.engine.settings->textAttributes(TextRecord::Contact);
    // The font serves to measure the names during the layout and is released on return.
    std::unique_ptr<RasterFont> font = CreateTextFont(sheet.fonts, label);
    if (!font) {
        reportNoMemory();
        return false;
    }
    layoutContactSheet(sheet.records, sheet.names, *font, sheet.width, sheet.height);
    return true;
}

RunCount composeContactSheet(ContactSheetRun& sheet) {
    Settings& s = *sheet.engine.settings;
    RunCount count;
    const int n = int(sheet.names.size());
    // Each thumbnail is read and scaled on a worker, and pasted and labelled here in list
    // order, as one after another.
    enum Thumb { kRead, kUnread, kNoMemory };
    // Both lists have their full size before a worker starts, so no element moves while threads
    // use them. An entry is written by the worker that has the file and read by the caller once
    // the file is done. Starting as kUnread lets prepare give up early without setting anything.
    std::vector<int> thumbOutcome(sheet.names.size(), kUnread);
    std::vector<std::unique_ptr<DIBImage>> thumbs(sheet.names.size());
    FileWorkers workers(sheet.engine, workerCount(sheet.jobs, n), sheet.area.FillColor());
    FileWorkers::Steps steps;
    steps.prepare = [&](WorkerContext& c, int i) {
        const std::string& path = sheet.names[std::size_t(i)];
        const ContactRecord& r = sheet.records[std::size_t(i)];
        setProgressFile(path);
        // The edges are inclusive: left 10 and right 109 make a cell 100 wide.
        const int cellWidth = r.right - r.left + 1;
        // The worker's own settings: the scale is its own and the run's is untouched.
        Settings& own = *c.engine.settings;
        own.setJpegDenom(own.JpegDecompressionSetup(), contactJpegDenominator(r.width, cellWidth));
        // A file that cannot be read leaves its cell empty; its label still says which.
        if (!loadFile(c.engine, c.image, path) || c.image.IsEmpty())
            return false;
        // The worker clears its image before it takes another file, so the thumbnail needs an
        // image of its own to last until the caller pastes it.
        auto thumb = std::make_unique<DIBImage>(c.image.FillColor());
        thumb->SetUndoEnabled(false);
        if (!c.image.Resize(cellWidth, r.bottom - r.top + 1) || !thumb->CopyFrom(c.image)) {
            reportNoMemory();
            thumbOutcome[std::size_t(i)] = kNoMemory;
            return false;
        }
        thumbs[std::size_t(i)] = std::move(thumb);
        thumbOutcome[std::size_t(i)] = kRead;
        return true;
    };
    // The values 0 to 2 never equal kGoOn or kInOrder, so each file ends with its turn, and the
    // finish and inOrder steps can stay unset.
    steps.inTurn = [&](WorkerContext&, int i, bool) { return thumbOutcome[std::size_t(i)]; };
    steps.deliver = [&](int i, int outcome) {
        const ContactRecord& r = sheet.records[std::size_t(i)];
        const std::string& path = sheet.names[std::size_t(i)];
        // A file that was read but comes up after a stop request is not pasted and counts as
        // failed.
        if (sheet.run.isStopRequested()) {
            ++count.failed;
            return false;
        }
        sheet.run.setIndex(i);
        if (outcome == kRead) {
            DIBImage& thumb = *thumbs[std::size_t(i)];
            Rect whole;
            thumb.GetBounds(whole);
            sheet.sheet.Paste(r.left, r.top, thumb, whole, *sheet.engine.colorMapper);
            // Freed as soon as it is pasted, so finished thumbnails do not pile up until the end
            // of the run.
            thumbs[std::size_t(i)].reset();
            ++count.done;
        } else {
            ++count.failed;
        }
        drawLabel(sheet, r, path);
        if (outcome == kNoMemory) {
            sheet.run.requestStop();
            return false;
        }
        return true;
    };
    steps.whileWaiting = [&] { return pumpMessages() && !sheet.run.isStopRequested(); };
    showProgressMenu(2);
    // Files never delivered count as failed, so done and failed add up to n. With 10 files and a
    // stop seen at index 4, four are done, one failed in deliver, and run returns 5, which adds
    // the other 5: 4 done, 6 failed.
    count.failed += n - workers.run(n, steps);
    sheet.area.Clear();
    // Runs after the last paste, on a stopped sheet too. A failure here only warns; the counts
    // stand.
    if (s.NeedQuantizeRead() &&
        !sheet.sheet.ReduceColors(*sheet.engine.colorMapper, s.NColorsCreatePal(), s.UseDithering() != 0,
                                  s.UseSysPalette() != 0))
        showWarning("Not enough memory to quantize contact sheet to %d colors", int(s.NColorsCreatePal()));
    restoreMainMenu();
    restoreTitle();
    return count;
}

RunCount buildContactSheet(ContactSheetRun& sheet) {
    // Any failure before composing counts every name as failed.
    const RunCount none{0, int(sheet.names.size())};
    if (sheet.names.empty() || !probeContactFiles(sheet) || !createContactSheet(sheet))
        return none;
    if (!layoutContactRecords(sheet)) {
        // The sheet is already created and filled by now, so it is emptied again rather than left
        // blank as the main image.
        sheet.sheet.Clear();
        return none;
    }
    return composeContactSheet(sheet);
}
