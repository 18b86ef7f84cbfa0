// Headless commands beside --convert and --info.
#include <cstdio>

#include "app/headless_options.h"
#include "services/settings_file.h"

namespace {
// Prints what Save all! would write for the settings of this run.
int dumpSettings(const ProgramState& program) {
    const std::string text = renderSettings(program.settings);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
}  // namespace

int runOtherHeadlessCommand(ProgramState& program, const HeadlessOptions& options) {
    if (options.command == HeadlessCommand::DumpSettings)
        return dumpSettings(program);
    std::fprintf(stderr, "vuzad-azi: this command is not available yet\n");
    return 2;
}
