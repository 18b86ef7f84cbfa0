// Image operations on the command line are not available yet: any --apply is refused.
#include "app/headless_options.h"
#include <cstdio>

int applyHeadlessOperations(ProgramState&, const HeadlessOptions& options, DIBImage&, std::string& error) {
    if (options.operations.empty())
        return 0;
    error = "unknown operation: " + options.operations.front();
    return 2;
}
