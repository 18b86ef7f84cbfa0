// Headless commands beside --convert and --info.
#include <cstdio>

#include "app/headless_options.h"

int runOtherHeadlessCommand(ProgramState&, const HeadlessOptions& options) {
    std::fprintf(stderr, "vuzad-azi: this command is not available yet\n");
    return 2;
}
