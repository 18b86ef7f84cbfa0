// Headless commands beside --convert and --info.
#include <cstdio>

#include <sys/stat.h>

#include "app/headless_options.h"
#include "formats/dispatch.h"
#include "formats/format_table.h"
#include "multi/batch_compression.h"
#include "multi/batch_convert.h"
#include "multi/contact_sheet.h"
#include "multi/name_list.h"
#include "multi/run_outputs.h"
#include "platform/host.h"
#include "services/progress.h"
#include "services/settings_file.h"

namespace {
// Prints what Save all! would write for the settings of this run.
int dumpSettings(const ProgramState& program) {
    const std::string text = renderSettings(program.settings);
    // The flush is part of the test because stdout is buffered: a full disk or closed pipe may
    // show up only there, and the command then returns 1 instead of 0.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

// The files named on the command line, then those of --list.
bool runNames(const HeadlessOptions& options, std::vector<std::string>& names) {
    names = options.inputs;
    return options.listFile.empty() || readNameList(options.listFile, names);
}

int runStatus(const RunCount& count, int total) {
    // One failure is enough for status 1: 3 failed of 10 prints "3 of 10 files failed" and returns
    // 1, while a run without failures prints nothing here.
    if (count.failed > 0)
        std::fprintf(stderr, "vuzad-azi: %d of %d files failed\n", count.failed, total);
    return count.failed > 0 ? 1 : 0;
}

// Batch JPEG and batch conversion: a script's run goes on after a failed file; the
// failures are counted.
int batchConvert(ProgramState& program, const HeadlessOptions& options, int format,
                 const std::vector<std::string>& names) {
    RunState run;
    run.setCount(int(names.size()));
    run.beginRun();
    BatchConvert batch(program.engine);
    batch.format = format;
    batch.folder = options.outFolder;
    batch.jobs = options.jobs;
    batch.fillColor = program.settings.backgroundColor();
    // On a terminal, the files done of files.
    batch.progress = [](int done, int total) {
        host().showProgressTitle(std::to_string(done) + " of " + std::to_string(total) + " files");
    };
    const RunCount count = runBatchConvert(batch, names);
    host().restoreTitle();
    run.endRun();
    return runStatus(count, int(names.size()));
}

// The format of --batch-convert's TYPE; NoFormat after a usage message.
int writableType(const std::string& type) {
    // A type passes only with a row, a codec and a write function, so a format the program can
    // read but not write gets the same message as an unknown name.
    const int format = formatForTypeName(type);
    const FormatRow* row = formatRow(format);
    if (!row || !row->codec || !row->codec->write) {
        std::fprintf(stderr, "vuzad-azi: unknown type: %s (one of %s)\n", type.c_str(), typeNameList().c_str());
        return NoFormat;
    }
    return format;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder passes; a path that does not exist or
    // cannot be examined counts as no folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int contactSheet(ProgramState& program, const HeadlessOptions& options, const std::vector<std::string>& names) {
    // The extension of OUT decides the format unless --type is given; an unknown --type ends the
    // run with the usage status 2 before the sheet is begun.
    int format = formatForExtension(options.output);
    if (!options.type.empty()) {
        format = formatForTypeName(options.type);
        if (format == NoFormat) {
            std::fprintf(stderr, "vuzad-azi: unknown type: %s\n", options.type.c_str());
            return 2;
        }
    }
    // Asked before the build, so that a refused output does not cost the work of making the sheet.
    if (!RunOutputs(names).mayWrite("", options.output, format))
        return 1;
    RunState run;
    run.setCount(int(names.size()));
    run.beginRun();
    ContactSheetRun sheet{program.engine, program.mainImage, program.areaImage, run, program.fonts(), 0, 0, names, {},
                          options.jobs};
    const RunCount count = buildContactSheet(sheet);
    run.endRun();
    // An empty main image here means there is no sheet to save, so saveFile is not reached.
    if (program.mainImage.IsEmpty())
        return runStatus(RunCount{0, int(names.size())}, int(names.size()));
    // saveFile is given no format, so the image has to carry the chosen one before the call.
    program.mainImage.SetFormat(format);
    setProgressFile(options.output);
    if (!saveFile(program.engine, program.mainImage, options.output))
        return 1;
    // A sheet that was saved still ends with status 1 when some of its pictures failed.
    return runStatus(count, int(names.size()));
}
}  // namespace

int runOtherHeadlessCommand(ProgramState& program, const HeadlessOptions& options) {
    if (options.command == HeadlessCommand::DumpSettings)
        return dumpSettings(program);
    if (options.command == HeadlessCommand::BatchJpeg || options.command == HeadlessCommand::BatchConvert ||
        options.command == HeadlessCommand::ContactSheet) {
        // Stays Jpeg for --batch-jpeg; --batch-convert replaces it, and a contact sheet works out
        // its own from OUT or --type.
        int format = Jpeg;
        if (options.command == HeadlessCommand::BatchConvert) {
            format = writableType(options.batchType);
            if (format == NoFormat)
                return 2;
            if (!options.outFolder.empty() && !isFolder(options.outFolder)) {
                std::fprintf(stderr, "vuzad-azi: not a folder: %s\n", options.outFolder.c_str());
                return 1;
            }
        }
        // A contact sheet only reads; a batch keeps a JPEG's data only for a type that can use it.
        program.engine.keepCodedSource = options.command != HeadlessCommand::ContactSheet && savesFromJpegData(format);
        std::vector<std::string> names;
        if (!runNames(options, names))
            return 1;
        // The option parser accepts --list without any file argument, so an empty list is first
        // noticed here.
        if (names.empty()) {
            std::fprintf(stderr, "vuzad-azi: the list names no files\n");
            return 1;
        }
        return options.command == HeadlessCommand::ContactSheet ? contactSheet(program, options, names)
                                                                : batchConvert(program, options, format, names);
    }
    std::fprintf(stderr, "vuzad-azi: this command is not available yet\n");
    return 2;
}
