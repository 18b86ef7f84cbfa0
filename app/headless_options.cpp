/*
 * Turns the argument vector of a headless run into a HeadlessOptions. One pass over the arguments
 * matches commands and options, stores their values and gathers the remaining arguments as
 * positional names. The rules that tie options to a command are checked after that pass, so the
 * order on the command line does not matter for them. Last, the command decides how the positional
 * names are split into inputs and output. The first error ends parsing with false and a reason,
 * and the options filled so far stay as they are.
 */
#include "app/headless_options.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
struct CommandName {
    const char* flag;
    HeadlessCommand command;
};
// Shared by isHeadlessCommand and the parser's loop, so a new row is recognised in both places.
constexpr CommandName kCommands[] = {
    {"--convert", HeadlessCommand::Convert},
    {"--info", HeadlessCommand::Info},
    {"--dump-settings", HeadlessCommand::DumpSettings},
    {"--batch-jpeg", HeadlessCommand::BatchJpeg},
    {"--batch-convert", HeadlessCommand::BatchConvert},
    {"--contact-sheet", HeadlessCommand::ContactSheet},
    {"--help", HeadlessCommand::Help},
};

bool parseScreen(const std::string& text, int& w, int& h) {
    char* end = nullptr;
    // "1024x768": the first strtol stops at the 'x' and the second reads 768 to the end of the
    // text. "x768" also stops at the 'x' but yields 0, which the range test below refuses, as it
    // does the missing height of "1024x". w and h change only on success.
    long a = std::strtol(text.c_str(), &end, 10);
    if (!end || *end != 'x')
        return false;
    long b = std::strtol(end + 1, &end, 10);
    if (*end || a <= 0 || b <= 0 || a > 32767 || b > 32767)
        return false;
    w = int(a);
    h = int(b);
    return true;
}
// As many workers as a save has slots for its temporary file.
constexpr int kMaxJobs = 64;

bool parseJobs(const std::string& text, int& jobs) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Trailing characters, as in "4x", leave end short of the terminator. 0 is refused, so a jobs
    // of 0 keeps meaning that --jobs was not given.
    if (text.empty() || *end || n < 1 || n > kMaxJobs)
        return false;
    jobs = int(n);
    return true;
}

bool runsOnWorkers(HeadlessCommand command) {
    return command == HeadlessCommand::BatchJpeg || command == HeadlessCommand::BatchConvert ||
           command == HeadlessCommand::ContactSheet;
}
}  // namespace

bool isHeadlessCommand(const char* arg) {
    for (const auto& c : kCommands)
        if (std::strcmp(arg, c.flag) == 0)
            return true;
    return false;
}

bool parseHeadlessOptions(int argc, char** argv, HeadlessOptions& o, std::string& error) {
    std::vector<std::string> positional;
    // Read before the arguments so that --display can override it. The result is ignored: an
    // unknown class in the environment does not stop the run, while one after --display does.
    if (const char* env = std::getenv("VUZAD_AZI_DISPLAY"))
        parseDisplayClass(env, o.display);
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // After "--" every argument is a name, even one that starts with "--".
        if (optionsEnded) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Takes the next argument whatever it looks like and moves i past it: "--type --all"
        // stores "--all" as the type. Called at the last argument, it sets the error and returns
        // false.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        bool matched = false;
        for (const auto& c : kCommands)
            if (arg == c.flag) {
                // The same command given twice is refused too.
                if (o.command != HeadlessCommand::None) {
                    error = "only one command at a time";
                    return false;
                }
                o.command = c.command;
                matched = true;
            }
        if (matched) {
            // TYPE is the argument directly after --batch-convert.
            if (o.command == HeadlessCommand::BatchConvert && !value(o.batchType))
                return false;
            continue;
        }
        if (arg == "--type") {
            if (!value(o.type)) return false;
        } else if (arg == "--frame") {
            if (!value(v)) return false;
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1 || n > 1000000) {
                error = "--frame needs a frame number from 1";
                return false;
            }
            o.frame = int(n);
        } else if (arg == "--set") {
            if (!value(v)) return false;
            // configureHeadlessSettings splits at the first '=' and relies on finding one. "KEY="
            // passes with an empty value.
            if (v.find('=') == std::string::npos) {
                error = "--set needs KEY=VALUE";
                return false;
            }
            o.sets.push_back(v);
        } else if (arg == "--apply") {
            if (!value(v)) return false;
            o.operations.push_back(v);
        } else if (arg == "--settings") {
            if (!value(o.settingsFile)) return false;
        } else if (arg == "--list") {
            if (!value(o.listFile)) return false;
        } else if (arg == "--page") {
            if (!value(v)) return false;
            char* end = nullptr;
            const long page = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || page < 1 || page > 65535) {
                error = "--page needs a page number from 1";
                return false;
            }
            o.page = int(page);
        } else if (arg == "--out") {
            if (!value(o.outFolder)) return false;
        } else if (arg == "--jobs") {
            if (!value(v)) return false;
            if (!parseJobs(v, o.jobs)) {
                error = "--jobs needs a number of workers from 1 to " + std::to_string(kMaxJobs);
                return false;
            }
        } else if (arg == "--defaults") {
            o.defaults = true;
        } else if (arg == "--all") {
            o.all = true;
        } else if (arg == "--display") {
            if (!value(v)) return false;
            if (!parseDisplayClass(v, o.display)) {
                error = "unknown display class: " + v;
                return false;
            }
        } else if (arg == "--screen") {
            if (!value(v)) return false;
            if (!parseScreen(v, o.screenWidth, o.screenHeight)) {
                error = "--screen needs WxH";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            error = "unknown option: " + arg;
            return false;
        } else {
            // A single dash does not make an option, so "-" arrives here as a name.
            positional.push_back(arg);
        }
    }
    if (o.all && o.command != HeadlessCommand::Info) {
        error = "--all goes with --info";
        return false;
    }
    if (!o.settingsFile.empty() && o.defaults) {
        error = "--settings and --defaults exclude each other";
        return false;
    }
    // parseJobs stores nothing below 1, so a value above 0 shows that --jobs was given.
    if (o.jobs > 0 && !runsOnWorkers(o.command)) {
        error = "--jobs goes with --batch-jpeg, --batch-convert and --contact-sheet";
        return false;
    }
    if (!o.outFolder.empty() && o.command != HeadlessCommand::BatchConvert) {
        error = "--out goes with --batch-convert";
        return false;
    }
    switch (o.command) {
    case HeadlessCommand::Convert:
        if (positional.size() != 2) {
            error = "--convert needs IN and OUT";
            return false;
        }
        o.inputs = {positional[0]};
        o.output = positional[1];
        return true;
    case HeadlessCommand::Info:
        if (positional.empty()) {
            error = "--info needs at least one file";
            return false;
        }
        o.inputs = positional;
        return true;
    case HeadlessCommand::ContactSheet:
        // OUT comes first, so two names are needed, or OUT alone when --list supplies the
        // pictures.
        if (positional.empty() || (positional.size() < 2 && o.listFile.empty())) {
            error = "--contact-sheet needs OUT and at least one file";
            return false;
        }
        o.output = positional[0];
        o.inputs.assign(positional.begin() + 1, positional.end());
        return true;
    case HeadlessCommand::BatchJpeg:
    case HeadlessCommand::BatchConvert:
        if (positional.empty() && o.listFile.empty()) {
            error = std::string(o.command == HeadlessCommand::BatchJpeg ? "--batch-jpeg" : "--batch-convert") +
                    " needs at least one file";
            return false;
        }
        o.inputs = positional;
        return true;
    // --dump-settings, --help and a run without a command accept extra names without complaint.
    default:
        o.inputs = positional;
        return true;
    }
}
