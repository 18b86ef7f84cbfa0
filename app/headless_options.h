#pragma once
// The arguments of a headless run, and the steps each subsystem adds to it.

#include <string>
#include <vector>

#include "core/dibimage.h"
#include "services/display_class.h"
#include "shell/program_state.h"

enum class HeadlessCommand { None, Convert, Info, DumpSettings, BatchJpeg, BatchConvert, ContactSheet, Help };

struct HeadlessOptions {
    HeadlessCommand command = HeadlessCommand::None;
    std::vector<std::string> inputs;       // IN of --convert, the files of --info
    std::string output;                    // OUT of --convert
    std::string type;                      // --type
    int frame = 0;                         // --frame N of an animation, from 1; 0: the picture as read
    std::vector<std::string> sets;         // --set KEY=VALUE, in order
    std::vector<std::string> operations;   // --apply OP[=ARGS], in order
    std::string settingsFile;              // --settings FILE
    std::string listFile;                  // --list FILE: more names, from a name-list file
    std::string batchType;                 // TYPE of --batch-convert
    std::string outFolder;                 // --out DIR of --batch-convert
    int jobs = 0;                          // --jobs N; 0: every core the process may use
    bool defaults = false;                 // --defaults
    bool all = false;                      // --all: --info tells everything the picture holds
    int page = 1;                          // --page N: the page of a file of several that --convert reads
    DisplayClass display = DisplayClass::TrueColour;
    int screenWidth = 1024, screenHeight = 768;
};

bool isHeadlessCommand(const char* arg);
// False with a reason on a usage error.
bool parseHeadlessOptions(int argc, char** argv, HeadlessOptions& options, std::string& error);

// Reads the settings the run uses (the user's file, --settings or --defaults) and applies
// --set. False with a reason on a usage error.
bool configureHeadlessSettings(ProgramState& program, const HeadlessOptions& options, std::string& error);
// Applies the --apply operations in order: 0, 1 when one failed, 2 on a usage error.
int applyHeadlessOperations(ProgramState& program, const HeadlessOptions& options, DIBImage& image,
                            std::string& error);
// Commands other than --convert and --info; returns the exit status.
int runOtherHeadlessCommand(ProgramState& program, const HeadlessOptions& options);
