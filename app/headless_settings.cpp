// Until the settings file exists, a headless run uses the defaults; --set changes an
// integer option for this run only.
#include <cstdlib>

#include "app/headless_options.h"

bool configureHeadlessSettings(ProgramState& program, const HeadlessOptions& options, std::string& error) {
    for (const std::string& assignment : options.sets) {
        std::string::size_type eq = assignment.find('=');
        std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
        IntOption option;
        if (!findIntOption(key, option)) {
            error = "unknown setting: " + key;
            return false;
        }
        char* end = nullptr;
        long v = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || v < -32768 || v > 32767) {
            error = "not a number for " + key + ": " + value;
            return false;
        }
        program.settings.set(option, int(v));
    }
    return true;
}
