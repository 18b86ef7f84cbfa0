/*
 * Runs the program's command-line modes without a window and turns their outcome into an exit
 * status. runHeadless parses the options, answers help at once, then installs the signal handlers,
 * builds the program state and applies the settings before any picture is read. Info runs list
 * each file and go on past failures, while a conversion goes step by step through loading,
 * choosing a frame, applying operations and saving, and stops at the first failure. Other commands
 * are handed on. Two small scans of the arguments serve the choice between a headless and a
 * desktop start.
 */
#include "app/headless.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "app/apply_operations.h"
#include "app/headless_folders.h"
#include "app/headless_options.h"
#include "app/shell_quoting.h"
#include "app/standard_streams.h"
#include "core/dibimage.h"
#include "formats/animation/frame_sequence.h"
#include "formats/decoded_pixels.h"
#include "formats/dispatch.h"
#include "formats/engine.h"
#include "formats/format_table.h"
#include "formats/metadata/picture_info.h"
#include "platform/headless_host.h"
#include "shell/program_state.h"
#include "services/progress.h"
#include "services/settings_file.h"

namespace {
// An interrupted conversion or batch leaves no half-written temporary file behind.
extern "C" void removePendingSaveAndDie(int sig) {
    // An empty name marks a slot with nothing to remove. After the loop the default action is
    // restored and the signal raised again, so the process still ends by that signal and its
    // parent can see which one it was.
    for (int slot = 0; slot < kPendingSaveSlots; ++slot) {
        const char* temp = pendingSaveFile(slot);
        if (temp[0])
            ::unlink(temp);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void cleanUpOnSignals() {
    struct sigaction action {};
    action.sa_handler = removePendingSaveAndDie;
    sigemptyset(&action.sa_mask);
    // One handler serves an interrupt from the keyboard, a request to terminate and a lost
    // terminal. Other signals keep the action they had.
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

// The work was done, but a question about a damaged input was answered to go on.
constexpr int kExitSalvaged = 3;

// The usage of every mode; --help adds what each --apply operation takes.
void printUsage(std::FILE* to, bool withOperations = false) {
    // Only this first line goes through fprintf, to fill in the type names. The rest is written by
    // fputs, so a percent sign there would need no doubling.
    std::fprintf(to, "usage: vuzad-azi --convert IN OUT [--type %s] [--frame N] [--set KEY=VALUE]...\n", typeNameList().c_str());
    std::fputs(
        "                 [--settings FILE | --defaults] [--display CLASS] [--screen WxH]\n"
        "                 [--apply OPERATION]... [--page N]\n"
        "                 (IN - reads standard input; OUT - writes standard output and needs --type)\n"
        "       vuzad-azi --info [--all] FILE...   (--all: everything the picture holds, key: value;\n"
        "                 FILE - reads standard input)\n"
        "       vuzad-azi --batch-jpeg [--list FILE] FILE... [--jobs N] [--set KEY=VALUE]... [--settings FILE | --defaults]\n"
        "       vuzad-azi --batch-convert TYPE [--out DIR] [--list FILE] FILE... [--jobs N] [--set KEY=VALUE]...\n"
        "                 [--settings FILE | --defaults]\n"
        "       vuzad-azi --contact-sheet OUT [--list FILE] FILE... [--type TYPE] [--jobs N] [--set KEY=VALUE]...\n"
        "                 [--settings FILE | --defaults] [--screen WxH]\n"
        "       vuzad-azi --dump-settings [--set KEY=VALUE]... [--settings FILE | --defaults] [--display CLASS]\n"
        "       vuzad-azi --query-size\n"
        "       vuzad-azi --help | --version\n"
        "       vuzad-azi [FILE... | FOLDER]   (the desktop program: the first file shown, Next steps on)\n"
        "a save keeps the picture's EXIF, XMP, IPTC, comments and colour profile where the format has a place\n"
        "  (--set KeepMetadata=1 all, 0 none, 2 all but the location), with orientation and size made true\n"
        "--jobs N reads and writes the files on N workers (default: every core the process may use);\n"
        "  the outputs and messages are those of --jobs 1\n"
        "exit status: 0 done, 1 the load or save failed, 2 usage error,\n"
        "             3 done, but a question about a damaged input was answered to go on\n"
        "colour: a picture with a colour profile is converted to sRGB on reading (ColorManage=0 keeps it\n"
        "        as stored; ColorIntent=1 relative colorimetric with black-point compensation, 0 perceptual);\n"
        "        a JPEG only turned, mirrored or cropped on block edges is saved without compressing again\n",
        to);
    // Only --help asks for the operations, so a usage error prints the shorter text.
    if (!withOperations)
        return;
    std::string operations = "--apply OPERATION, in the order given, on the image read before it is written:\n";
    describeOperations(operations);
    std::fputs(operations.c_str(), to);
}

// Writes to standard error, because standard output may be carrying the picture, and returns 2 so
// that callers can end with it directly. A null or empty reason prints the usage alone.
int usage(const char* why) {
    if (why && *why)
        std::fprintf(stderr, "vuzad-azi: %s\n", why);
    printUsage(stderr);
    return 2;
}

// format is changed only when the name is known, so on false the caller's value still stands.
bool parseType(const std::string& t, int& format) {
    const int named = formatForTypeName(t);
    if (named != NoFormat)
        format = named;
    return named != NoFormat;
}

// Each picture read as File > Open reads it, told in full; a blank line between pictures.
int runFullInfo(ProgramState& program, const std::vector<std::string>& files) {
    int status = 0;
    bool first = true;
    for (const std::string& path : expandFolders(program.engine, files)) {
        DIBImage image;
        // A failed load sets the status but does not end the loop: the picture is still described
        // and the remaining files are still read.
        if (!loadFile(program.engine, image, path))
            status = 1;
        if (!first)
            std::fputs("\n", stdout);
        first = false;
        PictureInfo info = describePicture(program.engine, path, image);
        // The first summary entry is overwritten with the quoted path, so the summary must not be
        // empty here.
        info.summary.front().value = shellQuoted(path);
        std::fputs(infoText(info).c_str(), stdout);
    }
    return status;
}

// Puts frame N (from 1) of the animation in place of the picture read: 0, 1 when the
// frames cannot be read, 2 (a usage error) when the file has no such frame.
int takeFrame(ProgramState& program, DIBImage& image, const std::string& path, int frame, std::string& why) {
    std::unique_ptr<FrameSequence> frames = openFrameSequence(path, why);
    // A null sequence has two meanings, told apart by why: a non-empty text is a read failure and
    // gives 1, while an empty one means the file is not an animation, which makes --frame a usage
    // error.
    if (!frames) {
        if (!why.empty()) {
            why = shellQuoted(path) + ": " + why;
            return 1;
        }
        why = "--frame: " + shellQuoted(path) + " is not an animated picture (GIF, WebP or JPEG XL)";
        return 2;
    }
    // Frames count from 1 here and from 0 in seek: of 12 frames, 12 passes and becomes 11, while
    // 13 is refused. There is no lower bound here; the caller asks only for frames above 0.
    if (frame > frames->frameCount()) {
        why = "--frame " + std::to_string(frame) + ": " + shellQuoted(path) + " has " +
              std::to_string(frames->frameCount()) + (frames->frameCount() == 1 ? " frame" : " frames");
        return 2;
    }
    // Remembered before copyTo replaces the picture and put back afterwards, so the image keeps
    // the format of the file it was read from.
    const int format = image.GetFormat();
    if (!frames->seek(frame - 1, why)) {
        why = shellQuoted(path) + ": " + why;
        return 1;
    }
    if (!frames->copyTo(image, blendBackground(program.engine, image))) {
        why = "Not enough memory !";
        return 1;
    }
    image.SetFormat(format);
    return 0;
}

ProbeResult probeNamed(ProgramState& program, const std::string& path) {
    if (!isStandardStream(path))
        return probeFormatAndSize(program.engine, path);
    std::vector<std::uint8_t> bytes;
    // Unreadable standard input is given the same result as a file that cannot be opened, so
    // runInfo needs no separate case for it.
    if (!readStandardInput(bytes))
        return ProbeResult{CannotOpen};
    return probeBytes(program.engine, bytes, kStandardInputName);
}

// The picture named IN (its page of a file of pages), "-" reading standard input.
bool loadNamed(ProgramState& program, DIBImage& image, const std::string& path, int page) {
    if (!isStandardStream(path))
        return loadFilePage(program.engine, image, path, page, nullptr);
    std::vector<std::uint8_t> bytes;
    // Decoding is tried only when the input could be read, and either failure gives the caller the
    // same false.
    return readStandardInput(bytes) && loadBytes(program.engine, image, bytes, kStandardInputName);
}

int runInfo(ProgramState& program, const std::vector<std::string>& files) {
    int status = 0;
    for (const std::string& path : expandFolders(program.engine, files)) {
        const ProbeResult probe = probeNamed(program, path);
        const int format = probe.format;
        // A name with a line end in it would pass for two lines of the listing.
        const std::string shown = shellQuoted(path);
        // The failures are sorted out first, so the size and pages in the last branch are printed
        // only for a probe that passed all three tests. Each failure sets the status to 1 and the
        // loop goes on to the next file.
        if (format == CannotOpen) {
            std::printf("%s: cannot open\n", shown.c_str());
            status = 1;
        } else if (format == NoFormat) {
            std::printf("%s: file type is not supported\n", shown.c_str());
            status = 1;
        } else if (probe.tooShort) {
            std::printf("%s: too short to hold a picture\n", shown.c_str());
            status = 1;
        } else {
            // The name shown comes from the flavor of the probe, not from the format tested above.
            std::printf("%s: %s %dx%d", shown.c_str(), formatDisplayName(probe.flavor), probe.width, probe.height);
            if (probe.pages > 1)
                std::printf(", %d pages", probe.pages);
            std::printf("\n");
        }
    }
    return status;
}
}  // namespace

int checkDesktopArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Everything after "--" is a file name, so an argument such as "--version" there is not
        // examined.
        if (arg == "--")
            break;
        if (arg == "--version") {
            std::printf("vuzad-azi %s\n", kProgramVersion);
            return 0;
        }
        if (arg == "--display") {
            // Skips the class so that it is not itself taken for an option. If "--display" is the
            // last argument, the index passes argc and the loop ends.
            ++i;  // its class; the desktop checks it
            continue;
        }
        // rfind with position 0 tests only the start of the text. "--display=" followed by a class
        // passes, and so does a name with a single dash.
        if (arg.rfind("--", 0) == 0 && arg.rfind("--display=", 0) != 0)
            return usage(("unknown option: " + arg).c_str());
    }
    return -1;
}

bool isHeadlessRun(int argc, char** argv) {
    // One headless command before "--" is enough, wherever it stands, so file names may come ahead
    // of it.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (isHeadlessCommand(argv[i]))
            return true;
    return false;
}

int runHeadless(int argc, char** argv, const TextRasterizer* (*makeFonts)()) {
    HeadlessOptions options;
    std::string error;
    if (!parseHeadlessOptions(argc, argv, options, error))
        return usage(error.c_str());
    if (options.command == HeadlessCommand::Help) {
        printUsage(stdout, true);
        // Output is buffered, so a full disk may show only when it is flushed; help that could not
        // be written ends with 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // Installed before any file is saved, so a temporary file is covered from the first one on.
    cleanUpOnSignals();
    auto headlessHost = std::make_unique<HeadlessHost>(ScreenMetrics{options.screenWidth, options.screenHeight, 0});
    // Taken before the pointer is moved into the program. Moving a unique_ptr does not move the
    // object it owns, so the reference stays good as long as the program keeps the host.
    const HeadlessHost& answers = *headlessHost;
    ProgramState program(std::move(headlessHost), options.display);
    // Only the function is stored here, so a run that draws no text does not make the text
    // service.
    program.makeTextRasterizer = makeFonts;
    if (!configureHeadlessSettings(program, options, error))
        return usage(error.c_str());
    program.useBackgroundColor();

    if (options.command == HeadlessCommand::Info)
        return options.all ? runFullInfo(program, options.inputs) : runInfo(program, options.inputs);

    if (options.command == HeadlessCommand::Convert) {
        const bool toOutput = isStandardStream(options.output);
        // A standard stream has no extension to tell the type from, so the type has to be given.
        if (toOutput && options.type.empty())
            return usage("--convert IN - writes standard output and needs --type");
        // The extension gives a first answer and a --type, when present, replaces it, so "--type"
        // wins over the name of the output.
        int format = toOutput ? NoFormat : formatForExtension(options.output);
        if (!options.type.empty() && !parseType(options.type, format))
            return usage(("unknown type: " + options.type).c_str());
        DIBImage& image = program.mainImage;
        // Only a JPEG or JPEG XL save can use the source's coded data: other types need not
        // keep it (a copy of the file and a pass over the pixels).
        program.engine.keepCodedSource = savesFromJpegData(format);
        // The progress line names the file being read, then the one being written.
        const std::string& in = options.inputs[0];
        setProgressFile(isStandardStream(in) ? kStandardInputName : in);
        // The count is compared again after the picture and any chosen frame have been read. Only
        // questions answered in between mark the input as salvaged, not those of a later step.
        const int questionsBefore = answers.questionsAnswered();
        // Pages count from 1 on the command line and from 0 in the loader, so page 2 is passed as
        // 1.
        if (!loadNamed(program, image, in, options.page - 1))
            return 1;
        if (options.frame > 0) {
            std::string why;
            const int chosen = takeFrame(program, image, options.inputs[0], options.frame, why);
            // takeFrame's result is already an exit status, 1 for a read failure or 2 for a
            // missing frame, and is returned as it is.
            if (chosen != 0) {
                std::fprintf(stderr, "vuzad-azi: %s\n", why.c_str());
                return chosen;
            }
        }
        // A damaged input read on by the answers given: done, but not cleanly.
        const bool salvaged = answers.questionsAnswered() != questionsBefore;
        // Runs before anything is written, so a refused or failed operation leaves no output file.
        // An empty error means the message was already reported.
        int status = applyHeadlessOperations(program, options, image, error);
        if (status != 0) {
            if (!error.empty())
                std::fprintf(stderr, "vuzad-azi: %s\n", error.c_str());
            return status;
        }
        // Until here the image carries the format it was read in; the save needs the one chosen
        // for the output.
        image.SetFormat(format);
        setProgressFile(toOutput ? kStandardOutputName : options.output);
        // The picture is not needed once written: the writer may give its memory back as it goes.
        const bool saved = toOutput ? saveToDescriptor(program.engine, image, STDOUT_FILENO, kStandardOutputName)
                                    : saveFileDroppingImage(program.engine, image, options.output);
        if (!saved)
            return 1;
        // The salvaged status is given only after a successful save, so a failed one ends with 1
        // even when the input was damaged.
        return salvaged ? kExitSalvaged : 0;
    }
    return runOtherHeadlessCommand(program, options);
}
