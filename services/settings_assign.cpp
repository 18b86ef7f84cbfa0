/*
 * Changes one option from a key and a text value, trying three routes in turn. A table option is
 * checked and set directly, which also runs its hook; NFunctions has its own setter; any other key
 * is changed inside an in-memory Profile of the current settings, which is then read back whole.
 * The checks come before the first change, so a refused value leaves the settings alone.
 */
#include "services/settings_assign.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

#include "platform/profile.h"
#include "services/settings_file.h"

namespace {
bool parseWhole(const std::string& text, long lowest, long highest, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    // strtol skips leading blanks but stops at trailing ones, so " 5" passes while "5 " and "5x"
    // do not; errno catches numbers too big for a long.
    return errno == 0 && *end == '\0' && out >= lowest && out <= highest;
}

bool endsWith(const std::string& s, const char* suffix) {
    std::size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool isTextKey(const std::string& key) {
    if (strcasecmp(key.c_str(), "TmpPath") == 0) return true;
    if (strncasecmp(key.c_str(), "Function", 8) == 0 && key.size() > 8 && key[8] >= '0' && key[8] <= '9')
        return true;
    return endsWith(key, "Name") || endsWith(key, "Spec") || endsWith(key, "Text") || endsWith(key, "Font");
}

// Values the table's range lets through but the option does not take.
bool takenByOption(IntOption option, long v, const Settings& s) {
    switch (option) {
    case IntOption::NColorsCreatePal: return v == 2 || v >= 16;
    case IntOption::JpegDenomNormal:
    case IntOption::JpegDenomPreview: return v == 1 || v == 2 || v == 4 || v == 8;
    case IntOption::FunctionR:
    case IntOption::FunctionG:
    case IntOption::FunctionB: return v < s.NFunctions();
    default: return true;
    }
}

bool badValue(const std::string& key, const std::string& value, std::string& error) {
    error = "bad value for " + key + ": " + value;
    return false;
}
}  // namespace

bool assignSetting(Settings& s, const std::string& key, const std::string& value, std::string& error) {
    long v = 0;
    IntOption option;
    if (findIntOption(key, option)) {
        const IntOptionInfo& info = intOptionInfo(option);
        if (!parseWhole(value, info.lowest, info.highest, v) || !takenByOption(option, v, s))
            return badValue(key, value, error);
        s.set(option, int(v));
        return true;
    }
    if (strcasecmp(key.c_str(), "NFunctions") == 0) {
        if (!parseWhole(value, 1, kFunctionCount, v)) return badValue(key, value, error);
        s.setNFunctions(int(v));
        return true;
    }
    // Every other key goes through the file's own reading: written out, changed, read back.
    Profile p;
    // Reading starts with a basic reset, so the profile must hold the full settings, not just the
    // changed key.
    writeSettings(s, p);
    const char* section = nullptr;
    for (const char* candidate : {"Options", "Functions", "Filters"})
        if (p.find(candidate, key)) {
            section = candidate;
            break;
        }
    if (!section) {
        error = "unknown setting: " + key;
        return false;
    }
    // Integers outside the table, such as NormalPoints, have no range of their own and get the
    // 16-bit one.
    if (!isTextKey(key) && !parseWhole(value, -32768, 32767, v))
        return badValue(key, value, error);
    // Reading back sets the function count to its maximum, so the present one is kept and restored
    // afterwards.
    const int count = s.NFunctions();
    // NormalText is decoded on reading; without encoding, a typed backslash and n would turn into
    // a line break.
    p.write(section, key, strcasecmp(key.c_str(), "NormalText") == 0 ? encodeProfileText(value) : value);
    readSettings(s, p);
    s.setNFunctions(count);
    return true;
}
