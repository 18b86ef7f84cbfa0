// A headless run reads the user's settings file but never writes it: a missing or foreign
// file gives the full defaults. --set then changes any option for this run only.
#include "app/headless_options.h"
#include "services/settings_assign.h"
#include "services/settings_file.h"

bool configureHeadlessSettings(ProgramState& program, const HeadlessOptions& options, std::string& error) {
    Settings& settings = program.settings;
    if (options.defaults) {
        settings.reset(true);
    } else if (!options.settingsFile.empty()) {
        clearStickyForStartup(settings);
        if (!readSettingsFile(settings, options.settingsFile)) {
            error = "not a settings file of this program: " + options.settingsFile;
            return false;
        }
    } else if (clearStickyForStartup(settings), !readSettingsFile(settings, settingsFilePath())) {
        settings.reset(true);
    }
    for (const std::string& assignment : options.sets) {
        std::string::size_type eq = assignment.find('=');
        if (!assignSetting(settings, assignment.substr(0, eq), assignment.substr(eq + 1), error))
            return false;
    }
    return true;
}
