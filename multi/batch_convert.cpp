#include "multi/batch_convert.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "formats/dispatch.h"
#include "formats/format_table.h"
#include "multi/file_workers.h"
#include "multi/run_outputs.h"
#include "services/progress.h"

namespace {
enum Outcome { kWritten, kLoadFailed, kSkipped, kSaveFailed, kHeldBack };

std::string extensionOf(int format) {
    const FormatRow* row = formatRow(format);
    if (row && row->extensions[0])
        return row->extensions[0];
    return row && row->dialogExtension ? row->dialogExtension : "";
}

// Two names of one file are one output: an existing output by the file its links end at,
// a new one by its resolved folder and its name.
std::string outputKey(const std::string& output) {
    if (char* real = ::realpath(output.c_str(), nullptr)) {
        std::string key = real;
        std::free(real);
        return key;
    }
    const std::size_t slash = output.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash == 0 ? 1 : slash);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return output;
    std::string key = std::string(real) + "/" + output.substr(slash == std::string::npos ? 0 : slash + 1);
    std::free(real);
    return key;
}
}  // namespace

std::string batchOutputName(const std::string& source, int format, const std::string& folder) {
    const std::size_t slash = source.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = source.find_last_of('.');
    // A leading dot starts a hidden name, not an extension.
    const std::size_t stemEnd = dot == std::string::npos || dot <= nameStart ? source.size() : dot;
    const std::string named = source.substr(0, stemEnd) + extensionOf(format);
    if (folder.empty())
        return named;
    const std::string sep = folder.back() == '/' ? "" : "/";
    return folder + sep + named.substr(nameStart);
}

RunCount runBatchConvert(BatchConvert& batch, const std::vector<std::string>& names) {
    const int n = int(names.size());
    RunCount count;
    RunOutputs outputs(names);
    std::set<std::string> beingWritten;  // outputs whose last step runs now
    std::vector<std::string> outputOf(names.size());
    std::vector<std::string> keyOf(names.size());
    FileWorkers workers(batch.engine, workerCount(batch.jobs, n), batch.fillColor);
    // Files are written on any worker, but each takes its name in list order, once every file
    // before it is done: a run that stops (a failed save, a cancel) leaves the files after it
    // unwritten, whatever the workers had done of them, as a run on one worker does.
    std::vector<WrittenFile> written(names.size());
    std::vector<char> writeFailed(names.size(), 0);
    int failedAt = INT_MAX;  // the first file whose save failed

    FileWorkers::Steps steps;
    steps.prepare = [&](WorkerContext& c, int i) {
        const std::string& source = names[std::size_t(i)];
        setProgressFile(source);
        return loadFile(c.engine, c.image, source);
    };
    steps.inTurn = [&](WorkerContext&, int i, bool loaded) {
        if (!loaded)
            return int(kLoadFailed);
        const std::string& source = names[std::size_t(i)];
        std::string& output = outputOf[std::size_t(i)];
        output = batchOutputName(source, batch.format, batch.folder);
        // An earlier file writing the same name decides what this one may do.
        const std::string& key = keyOf[std::size_t(i)] = outputKey(output);
        workers.waitWhile([&] { return beingWritten.count(key) != 0; });
        if (!outputs.mayWrite(source, output, batch.format))
            return int(kSkipped);
        beingWritten.insert(key);
        return FileWorkers::kGoOn;
    };
    steps.finish = [&](WorkerContext& c, int i) {
        const std::string& output = outputOf[std::size_t(i)];
        c.image.SetFormat(batch.format);
        setProgressFile(output);
        // The picture is not needed once written: the writer may give its memory back as it goes.
        writeFailed[std::size_t(i)] = !saveFileUnnamed(c.engine, c.image, output, written[std::size_t(i)]);
        return FileWorkers::kInOrder;
    };
    // Every file before this one is done: it is named, unless a save before it failed or the
    // run stopped.
    steps.inOrder = [&](int i) {
        const std::string& source = names[std::size_t(i)];
        const std::string& output = outputOf[std::size_t(i)];
        const bool heldBack = !writeFailed[std::size_t(i)] && (failedAt < i || workers.stopped());
        bool saved = false;
        if (heldBack)
            written[std::size_t(i)].drop();
        else if (!writeFailed[std::size_t(i)])
            saved = written[std::size_t(i)].name();
        workers.locked([&] {
            if (!saved && !heldBack)
                failedAt = std::min(failedAt, i);
            if (saved)
                outputs.written(source, output);
            beingWritten.erase(keyOf[std::size_t(i)]);
        });
        return int(heldBack ? kHeldBack : saved ? kWritten : kSaveFailed);
    };
    // The question after a failed load may stop the run: no later file is written before it.
    steps.holdsTurn = [](int outcome) { return outcome == kLoadFailed; };
    steps.deliver = [&](int i, int outcome) {
        bool goOn = true;
        if (outcome == kWritten) {
            ++count.done;
        } else {
            ++count.failed;
            if (outcome == kSaveFailed)
                goOn = false;
            else if (outcome == kLoadFailed && i + 1 < n && batch.cancelRemaining())
                goOn = false;
        }
        batch.progress(i + 1, n);
        return goOn;
    };
    steps.whileWaiting = batch.whileWaiting;
    const int delivered = workers.run(n, steps);
    count.failed += n - delivered;
    return count;
}

std::string batchProgressTitle(int done, int total) {
    return "Batch JPEG: " + std::to_string(done) + " of " + std::to_string(total) + " files";
}
