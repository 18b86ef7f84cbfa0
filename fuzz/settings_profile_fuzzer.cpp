// Any bytes as a settings file: parsed, read into the record, written and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = std::string("[Vuzad Azi for Windows]\nAuthor=") + kProgramAuthor + "\nCopyright=" +
                       kProgramCopyright + "\nVersion=" + kProgramVersion + "\n";
    text.append(reinterpret_cast<const char*>(data), size);
    Profile profile = Profile::parse(text);
    Settings settings;
    if (!readSettings(settings, profile)) __builtin_trap();
    // What a save writes must read back to the same settings.
    const std::string saved = renderSettings(settings);
    Settings again;
    if (!readSettings(again, Profile::parse(saved)) || renderSettings(again) != saved) __builtin_trap();
    return 0;
}
