/*
 * Moves the Settings record to and from an INI-style Profile, and decides where that profile lives
 * on disk and when it may be replaced. A load checks the identification texts, resets the basic
 * options, then reads group by group, with the value already in the record mostly serving as the
 * default for a missing key. If a load fails, the record gets full defaults, the old file is kept
 * under a second name and a new one is written. A full save builds its profile from nothing, while
 * a sticky save first loads the existing file and overwrites the sticky keys in it. The saves for
 * the user's own file go through a read-only check first.
 */
#include "services/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "platform/durable_save.h"
#include "services/messages.h"

namespace {
constexpr const char* kOptions = "Options";
constexpr const char* kFunctions = "Functions";
constexpr const char* kFilters = "Filters";
constexpr const char* kFileName = "rarovu.ini";
constexpr std::size_t kIdentificationBuffer = 50;

using O = IntOption;

// Read from "Options" right after the basic reset; the other options follow their tables.
constexpr O kLoadedOptions[] = {
    O::AutoResize, O::PosMode, O::ShowSBars, O::ResizeOnLoad, O::DropTo, O::WarnAllSaves, O::PopupIcon,
    O::ThickAreaFrame, O::AnimateAreaFrame, O::CopyClipbdFmt, O::CombineMode, O::NColorsCreatePal,
    O::UseDithering, O::NeedQuantizeRead, O::UseSysPalette, O::SaveJpegGS, O::JpegQuality, O::HeifQuality, O::JxlLossless, O::WarnJpegGsSave,
    O::JpegEntOpt, O::JpegDecompressionSetup, O::LoadJpegGSNormal, O::JpegDenomNormal, O::JpegFastUpNormal,
    O::JpegDCTTypeNormal, O::LoadJpegGSPreview, O::JpegDenomPreview, O::JpegFastUpPreview,
    O::JpegDCTTypePreview, O::JpegExifRotate, O::KeepMetadata, O::ColorManage, O::ColorIntent, O::SSCycle, O::SSFullScreen, O::SSAuto, O::SSNSecondsDelay, O::DlgX, O::DlgY,
    O::BigDlgX, O::BigDlgY, O::LockRGBGamma};
// Read after the function table, because each choice is an index into it and is checked against
// its size.
constexpr O kFunctionChoices[] = {O::FunctionR, O::FunctionG, O::FunctionB};
constexpr O kFunctionFlags[] = {O::UseFunctionR, O::UseFunctionG, O::UseFunctionB};
constexpr O kToolbarOptions[] = {O::TBarCaption, O::TBarRight};
// Kept apart from the other lists because a missing component reads as 255 instead of keeping its
// current value.
constexpr O kBackgroundOptions[] = {O::CBackR, O::CBackG, O::CBackB};
constexpr O kPrintOptions[] = {O::CenterPrinterPage, O::FitPrinterPage, O::PercentColsPrint,
                               O::PercentRowsPrint, O::ContaDim};

// Saved in this order, before and after the text-attribute records.
constexpr O kSavedBeforeTmpPath[] = {
    O::AutoResize, O::PosMode, O::ShowSBars, O::ResizeOnLoad, O::DropTo, O::WarnAllSaves, O::PopupIcon,
    O::ThickAreaFrame, O::AnimateAreaFrame, O::CopyClipbdFmt, O::CombineMode, O::NColorsCreatePal,
    O::UseDithering, O::NeedQuantizeRead, O::UseSysPalette, O::JpegQuality, O::HeifQuality, O::JxlLossless, O::SaveJpegGS, O::JpegEntOpt,
    O::WarnJpegGsSave, O::JpegDecompressionSetup, O::LoadJpegGSNormal, O::JpegDenomNormal, O::JpegFastUpNormal,
    O::JpegDCTTypeNormal, O::LoadJpegGSPreview, O::JpegDenomPreview, O::JpegFastUpPreview,
    O::JpegDCTTypePreview, O::JpegExifRotate, O::KeepMetadata, O::ColorManage, O::ColorIntent, O::SSCycle, O::SSFullScreen, O::SSAuto, O::SSNSecondsDelay, O::UseTmpFiles};
constexpr O kSavedAfterText[] = {O::CenterPrinterPage, O::FitPrinterPage, O::PercentColsPrint, O::PercentRowsPrint,
                                 O::ContaDim, O::ContaBackR, O::ContaBackG, O::ContaBackB,
                                 O::PresentKeys, O::FitLarge, O::DesktopDialogs};
// LockRGBGamma here and AutoQuantize in the next list have Basic scope in the option table, yet
// they are written with this group, so a sticky-only save stores them too.
constexpr O kStickyBeforeFunctions[] = {O::DlgX, O::DlgY, O::BigDlgX, O::BigDlgY, O::LockRGBGamma};
constexpr O kStickyAfterFilters[] = {O::TBarCaption, O::TBarRight, O::CBackR, O::CBackG, O::CBackB, O::AutoQuantize};

// The table decides the section, so reading and writing an option agree on where its key lives.
const char* sectionOf(O option) {
    return intOptionInfo(option).section == OptionSection::Functions ? kFunctions : kOptions;
}

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768. Settings::store
// only casts, so values have to be brought into range before they reach it.
std::int16_t toInt16(int v) { return std::int16_t(std::clamp(v, -32768, 32767)); }

// Index 3 with field "Bias" gives "Filter3Bias"; the reader and the writer both build their keys
// here.
std::string filterKey(int index, const char* field) { return "Filter" + std::to_string(index) + field; }

// ---- reading ----

int readInt(const Profile& p, const char* section, const std::string& key, int current) {
    // The current value is the default, so a missing key leaves the setting as it was.
    return toInt16(p.getInt(section, key, current));
}

// Uses store, not set, so no hook runs while a file is being loaded. The value is limited to 16
// bits but not to the option's own range.
void readOption(Settings& s, const Profile& p, O option) {
    s.store(option, readInt(p, sectionOf(option), intOptionInfo(option).key, s.get(option)));
}

// The array is taken by reference so that its length is deduced and a list can grow without a
// count to keep in step.
template <std::size_t N>
void readOptions(Settings& s, const Profile& p, const O (&options)[N]) {
    for (O option : options) readOption(s, p, option);
}

// A text key read as the old call did it, then cut to its field; a missing key keeps the text.
std::string readText(const Profile& p, const char* section, const std::string& key, const std::string& current,
                     std::size_t field) {
    // The separate lookup tells a missing key from an empty one: a key that is present with no
    // value gives an empty text, not the current one.
    if (!p.find(section, key))
        return current;
    return p.getString(section, key, "").substr(0, field);
}

// Up to 25 comma-separated numbers over the kernel; the first item that is no number ends it.
void scanKernel(const std::string& text, std::array<std::int16_t, 25>& kernel) {
    // Entries that are not reached keep what the caller put there. With "1,2,,5" the first two
    // entries become 1 and 2, then the parse at ",5" finds no number and the remaining 23 stay
    // unchanged.
    const char* c = text.c_str();
    for (int i = 0; i < 25; ++i) {
        char* end = nullptr;
        long v = std::strtol(c, &end, 10);
        if (end == c)
            return;
        // Clamped in two steps because a long can exceed an int: 5000000000 is first cut to
        // INT_MAX and then to 32767. Converting it straight to int would change the value before
        // it could be limited.
        kernel[i] = toInt16(int(std::clamp<long>(v, INT_MIN, INT_MAX)));
        while (*end == ' ' || *end == '\t') ++end;
        // Anything but a comma after the number ends the list, but the number just read is kept.
        if (*end != ',')
            return;
        c = end + 1;
    }
}

// The three components of a text colour, each read with its current value as default.
std::uint32_t readColor(const Profile& p, const std::string& prefix, const char* suffix, std::uint32_t current) {
    // Keys are built as prefix, component, suffix, such as "NormalColorRFore". Red goes in the low
    // byte, so components 10, 20 and 30 give 0x1E140A.
    const char* names[] = {"ColorR", "ColorG", "ColorB"};
    std::uint32_t color = 0;
    for (int c = 0; c < 3; ++c) {
        int v = p.getInt(kOptions, prefix + names[c] + suffix, int((current >> (8 * c)) & 0xFF));
        // Masking wraps out-of-range values instead of limiting them: 300 becomes 44 and -1
        // becomes 255. It also stops one component from spilling into the next.
        color |= std::uint32_t(v & 0xFF) << (8 * c);
    }
    return color;
}

// Works on a copy of the record, so fields with no key keep their values, and hands it back in one
// call at the end. The contact record has no text or direction key, so those two fields pass
// through unchanged.
void readTextAttributes(Settings& s, const Profile& p, TextRecord record) {
    const bool normal = record == TextRecord::Normal;
    const std::string prefix = normal ? "Normal" : "Contact";
    TextAttributes a = s.textAttributes(record);
    auto number = [&](const char* field, int current) { return int(readInt(p, kOptions, prefix + field, current)); };
    // Decoded because writeTextAttributes encodes this text; the font name is stored and read
    // without escapes.
    if (normal && p.find(kOptions, prefix + "Text"))
        a.text = decodeProfileText(p.getString(kOptions, prefix + "Text", ""));
    a.font = readText(p, kOptions, prefix + "Font", a.font, kFontNameLength);
    a.opaque = std::int16_t(number("Opaque", a.opaque));
    a.bold = std::int16_t(number("Bold", a.bold));
    a.italic = std::int16_t(number("Italic", a.italic));
    a.underline = std::int16_t(number("Underline", a.underline));
    a.strike = std::int16_t(number("Strike", a.strike));
    a.alignment = number("Alignment", a.alignment);
    if (normal) a.direction = number("Direction", a.direction);
    a.points = number("Points", a.points);
    a.foreground = readColor(p, prefix, "Fore", a.foreground);
    a.background = readColor(p, prefix, "Back", a.background);
    s.setTextAttributes(record, a);
}

// Packs the non-empty texts to the front of the table. With Function0 "x", Function1 empty and
// Function2 "x^2", slot 0 holds "x" and slot 1 holds "x^2".
void readFunctions(Settings& s, const Profile& p) {
    int count = 0;
    // count moves on only when the slot it names was filled, so an empty text is overwritten by
    // the next one. It never passes i, which keeps the slot index inside the table.
    for (int i = 0; i < kFunctionCount; ++i) {
        // Judged as the slot holds it: a text of only quotes is empty there.
        s.setFunctionText(count, p.getString(kFunctions, "Function" + std::to_string(i), ""));
        if (!s.functionText(count).empty()) ++count;
    }
    // Fills the slots left over with roots: slot 2 gets "x^(1/3)". Slot 0 gets "x" when the file
    // gave no usable text at all.
    for (int k = count; k < kFunctionCount; ++k)
        s.setFunctionText(k, k == 0 ? "x" : "x^(1/" + std::to_string(k + 1) + ")");
    // The full table is in use after a load, since every slot now holds either a text from the
    // file or a filler.
    s.setNFunctions(kFunctionCount);
    readOptions(s, p, kFunctionChoices);
    readOptions(s, p, kFunctionFlags);
    // A choice outside the table would index past it; negative ones are turned back too.
    for (O choice : kFunctionChoices)
        if (s.get(choice) >= s.NFunctions() || s.get(choice) < 0) s.store(choice, 0);
}

// Each filter starts from the identity, not from the entry in the record, so a missing key gives a
// neutral value and nothing of an earlier filter survives a load.
void readFilters(Settings& s, const Profile& p) {
    for (int i = 0; i < kFilterCount; ++i) {
        FilterSpec f = FilterSpec::identity();
        f.name = readText(p, kFilters, filterKey(i, "Name"), f.name, kFilterNameLength);
        f.color = readInt(p, kFilters, filterKey(i, "Color"), f.color);
        f.red = readInt(p, kFilters, filterKey(i, "R"), f.red);
        f.green = readInt(p, kFilters, filterKey(i, "G"), f.green);
        f.blue = readInt(p, kFilters, filterKey(i, "B"), f.blue);
        f.divisor = readInt(p, kFilters, filterKey(i, "Div"), f.divisor);
        f.bias = readInt(p, kFilters, filterKey(i, "Bias"), f.bias);
        // A missing or unreadable list leaves the identity kernel, because scanKernel changes only
        // the entries it manages to parse.
        scanKernel(p.getString(kFilters, filterKey(i, "Spec"), ""), f.kernel);
        s.setFilter(i, f);
    }
}

// ---- writing ----

void writeInt(Profile& p, const char* section, const std::string& key, int value) {
    p.write(section, key, std::to_string(value));
}

template <std::size_t N>
void writeOptions(const Settings& s, Profile& p, const O (&options)[N]) {
    for (O option : options) writeInt(p, sectionOf(option), intOptionInfo(option).key, s.get(option));
}

// The inverse of readColor, with the same key names and byte order; a change to one must be made
// in the other.
void writeColor(Profile& p, const std::string& prefix, const char* suffix, std::uint32_t color) {
    const char* names[] = {"ColorR", "ColorG", "ColorB"};
    for (int c = 0; c < 3; ++c) writeInt(p, kOptions, prefix + names[c] + suffix, int((color >> (8 * c)) & 0xFF));
}

// Must write the same keys that readTextAttributes looks for, with text and direction for the
// normal record alone.
void writeTextAttributes(const Settings& s, Profile& p, TextRecord record) {
    const bool normal = record == TextRecord::Normal;
    const std::string prefix = normal ? "Normal" : "Contact";
    const TextAttributes& a = s.textAttributes(record);
    if (normal) p.write(kOptions, prefix + "Text", encodeProfileText(a.text));
    p.write(kOptions, prefix + "Font", a.font);
    writeInt(p, kOptions, prefix + "Opaque", a.opaque);
    writeInt(p, kOptions, prefix + "Bold", a.bold);
    writeInt(p, kOptions, prefix + "Italic", a.italic);
    writeInt(p, kOptions, prefix + "Underline", a.underline);
    writeInt(p, kOptions, prefix + "Strike", a.strike);
    writeInt(p, kOptions, prefix + "Alignment", a.alignment);
    if (normal) writeInt(p, kOptions, prefix + "Direction", a.direction);
    writeInt(p, kOptions, prefix + "Points", a.points);
    writeColor(p, prefix, "Fore", a.foreground);
    writeColor(p, prefix, "Back", a.background);
}

// Writes all 25 entries with commas between them and none at the end, the form that scanKernel
// reads back.
std::string kernelText(const FilterSpec& f) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += (i ? "," : "") + std::to_string(f.kernel[i]);
    return text;
}

void writeFilter(Profile& p, int i, const FilterSpec& f) {
    p.write(kFilters, filterKey(i, "Name"), f.name);
    writeInt(p, kFilters, filterKey(i, "Color"), f.color);
    writeInt(p, kFilters, filterKey(i, "R"), f.red);
    writeInt(p, kFilters, filterKey(i, "G"), f.green);
    writeInt(p, kFilters, filterKey(i, "B"), f.blue);
    writeInt(p, kFilters, filterKey(i, "Div"), f.divisor);
    writeInt(p, kFilters, filterKey(i, "Bias"), f.bias);
    p.write(kFilters, filterKey(i, "Spec"), kernelText(f));
}

// The folder must exist before the file can be written in it.
void makeFolderFor(const std::string& path) {
    // A bare file name has an empty parent and needs no folder. The error code keeps
    // create_directories from throwing and is then dropped; callers learn of trouble from the save
    // that follows.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
}

// By the convention of the Windows call, four null arguments ask for cached profile data to be
// flushed. The functions below that read or write a settings file start with it, so that they work
// from what is on disk.
void dropProfileCache() { WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr); }

// A file the user made read-only (no write permission for anyone, or none for us) is theirs
// to keep as it is: no save replaces it.
bool isReadOnly(const std::string& target) {
    struct stat st {};
    // A missing file is not read-only, so a first save can go ahead. The mode bits are tested
    // apart from access because access grants root write permission even when no write bit is set.
    return ::stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
           ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0);
}

// Said once for each settings file in a run, not at every save.
void reportReadOnlyOnce(const std::string& path) {
    // The set lasts for the whole run and may be reached from several threads, hence the mutex.
    // The lock covers just the insert and is released before the warning is shown, so nobody waits
    // on it while the message is up.
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(path).second)
            return;
    }
    showWarning("The settings could not be saved: the file is read-only.\n\n%s", path.c_str());
}

// The settings may be written to path: false, said once, when it is read-only.
bool mayReplace(const std::string& path) {
    // The test is made on the resolved target, the file a save would really replace, while the
    // message names the path the caller gave.
    if (!isReadOnly(resolvedSaveTarget(path)))
        return true;
    reportReadOnlyOnce(path);
    return false;
}

// Gives the file a second name beside it, "NAME.old" or the first free "NAME.N.old", so that
// replacing it loses nothing; the original takes its new name at once only where the file
// system has no hard links. False when no name could be given.
bool keepBeside(const std::string& target) {
    // Tries "NAME.old", then "NAME.1.old" up to "NAME.999.old". Neither link nor the no-replace
    // rename overwrites an existing name, so earlier kept copies survive.
    for (int number = 0; number < 1000; ++number) {
        const std::string kept = target + (number ? "." + std::to_string(number) : std::string()) + ".old";
        if (::link(target.c_str(), kept.c_str()) == 0)
            return true;
        // A taken name only means trying the next number; any other failure of link falls through
        // to the rename.
        if (errno == EEXIST)
            continue;
        if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // The name may have been taken between the two calls, in which case the search goes on.
        // Any other error would come back for the next number as well, so it gives up.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// After a failed read: the file there is kept beside before the defaults take its place.
void replaceByDefaults(const Settings& s, const std::string& path) {
    // With a read-only file the defaults stay in memory only and the file is left alone.
    if (!mayReplace(path))
        return;
    const std::string target = resolvedSaveTarget(path);
    struct stat st {};
    // With nothing at the target there is nothing to keep, and the defaults are written directly.
    if (::lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        // If no second name can be given, nothing is written, because the save would destroy the
        // only copy. After the rename route the target is already gone, so the unlink below simply
        // finds no file.
        if (!keepBeside(target))
            return;
        // A replacement takes the old file's permissions: one we cannot read would be kept
        // aside again at every start, so the new file is made afresh instead.
        if (::access(target.c_str(), R_OK) != 0)
            ::unlink(target.c_str());
    }
    writeSettingsFile(s, path);
}

// Treats an unset variable and an empty one alike, so callers need only test for an empty string.
std::string nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}
}  // namespace

namespace {
bool isEdgeBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// What follows a backslash in an escape; any other backslash stands for itself.
bool isEscapeLetter(char c) {
    return c == 'n' || c == 'r' || c == 't' || c == 'f' || c == 'v' || c == 's' || c == '\\' || c == '"' ||
           c == '\'';
}

// Called only for line breaks and edge blanks, so the default case is reached by a space alone.
char escapeLetter(char c) {
    switch (c) {
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\f': return 'f';
    case '\v': return 'v';
    default: return 's';
    }
}
}  // namespace

// Texts are written as they are, except what a file line cannot give back: line breaks, blanks
// at either end, and a pair of enclosing quotes (a reader drops those).
std::string encodeProfileText(const std::string& text) {
    // Collecting pieces first keeps a literal backslash, a piece of one character, apart from an
    // escape made here, which has two. The second pass can then double the former without touching
    // the latter.
    std::vector<std::string> pieces;
    // Escaping the opening quote is enough to stop the pair from being seen as enclosing: "hi" in
    // double quotes is written as \"hi" and the closing quote stays plain.
    const bool quoted = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool atEnd = i == 0 || i + 1 == text.size();
        if (c == '\n' || c == '\r' || (atEnd && isEdgeBlank(c))) pieces.push_back({'\\', escapeLetter(c)});
        else if (i == 0 && quoted) pieces.push_back({'\\', c});
        else pieces.push_back(std::string(1, c));
    }
    std::string out;
    // The backslash in C:\temp is doubled because t is an escape letter, whereas the one in
    // C:\data stays single. A backslash at the very end has nothing after it to form an escape and
    // also stays single.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A backslash that would read as the start of an escape is doubled.
        if (pieces[i] == "\\" && i + 1 < pieces.size() && isEscapeLetter(pieces[i + 1][0])) out += '\\';
        out += pieces[i];
    }
    return out;
}

// Reverses encodeProfileText in one pass from left to right. A backslash before any other
// character is kept, so C:\data comes through unchanged.
std::string decodeProfileText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The zero character stands for the end of the text and is no escape letter, so a final
        // backslash is copied as it is.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c != '\\' || !isEscapeLetter(next)) {
            out += c;
            continue;
        }
        // Steps over the letter as well, so that the second half of a doubled backslash cannot
        // start another escape.
        ++i;
        switch (next) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case 's': out += ' '; break;
        default: out += next; break;
        }
    }
    return out;
}

// Takes the first folder that can be found: the program's own variable, then XDG_CONFIG_HOME, then
// the home folder. With HOME set to /h and the others unset, the result is
// /h/.config/vuzad-azi/rarovu.ini. Nothing is created here.
std::string settingsFilePath() {
    std::string folder = nonEmptyEnv("VUZAD_AZI_HOME");
    if (folder.empty()) {
        std::string xdg = nonEmptyEnv("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require, and the
        // search moves on to the home folder.
        if (!xdg.empty() && xdg[0] == '/') folder = xdg + "/vuzad-azi";
    }
    if (folder.empty()) {
        std::string home = nonEmptyEnv("HOME");
        if (home.empty())
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
        if (!home.empty()) folder = home + "/.config/vuzad-azi";
    }
    // With no folder known, the bare name makes the file relative to the current directory.
    if (folder.empty())
        return kFileName;
    if (folder.back() != '/') folder += '/';
    return folder + kFileName;
}

// The identification texts are compared before anything is changed, so a false result leaves the
// settings as they were.
bool readSettings(Settings& s, const Profile& p) {
    const char* own[] = {kProgramAuthor, kProgramCopyright, kProgramVersion};
    const char* keys[] = {"Author", "Copyright", "Version"};
    for (int i = 0; i < 3; ++i)
        if (p.getString(kIdentificationSection, keys[i], "", kIdentificationBuffer) != own[i])
            return false;

    // Has to come before the reads, since they use current values as defaults: a basic option
    // missing from the file then gets its default, while a sticky one keeps what the record held.
    s.reset(false);
    readOptions(s, p, kLoadedOptions);
    readFunctions(s, p);
    readOptions(s, p, kToolbarOptions);
    // The background components read as 255 when missing, whatever they held before.
    for (O c : kBackgroundOptions) s.store(c, p.getInt(kOptions, intOptionInfo(c).key, 255) & 0xFF);
    readOption(s, p, O::UseTmpFiles);
    s.setTmpPath(p.getString(kOptions, "TmpPath", "./"));
    readOption(s, p, O::EnableUndo);
    readFilters(s, p);
    readTextAttributes(s, p, TextRecord::Normal);
    readTextAttributes(s, p, TextRecord::Contact);
    // The reads store values without running hooks, so the frame hook is called here with the
    // loaded value, provided one is connected.
    if (s.onThickAreaFrame) s.onThickAreaFrame(s.ThickAreaFrame());
    readOptions(s, p, kPrintOptions);
    // The colour components read as 255 when missing, whatever they held before.
    s.setContactBackground(std::uint32_t(p.getInt(kOptions, "ContaBackR", 255) & 0xFF) |
                           std::uint32_t(p.getInt(kOptions, "ContaBackG", 255) & 0xFF) << 8 |
                           std::uint32_t(p.getInt(kOptions, "ContaBackB", 255) & 0xFF) << 16);
    readOption(s, p, O::AutoQuantize);
    readOption(s, p, O::FitLarge);
    readOption(s, p, O::DesktopDialogs);
    // A file written before the present-day keys existed keeps its keys as they were: there
    // Ctrl+S and Ctrl+C place the window. A new file starts with them on.
    s.store(O::PresentKeys, readInt(p, kOptions, "PresentKeys", 0));
    return true;
}

// Writes no identification texts, so that it can be laid over a profile that already has them;
// writeSettings adds them itself before calling this.
void writeStickySettings(const Settings& s, Profile& p) {
    writeOptions(s, p, kStickyBeforeFunctions);
    // Written for the record; readFunctions finds the texts by looking at all 20 keys and does not
    // use this number.
    writeInt(p, kOptions, "NFunctions", s.NFunctions());
    for (int i = 0; i < s.NFunctions(); ++i) p.write(kFunctions, "Function" + std::to_string(i), s.functionText(i));
    writeOptions(s, p, kFunctionChoices);
    writeOptions(s, p, kFunctionFlags);
    for (int i = 0; i < kFilterCount; ++i) writeFilter(p, i, s.filter(i));
    writeOptions(s, p, kStickyAfterFilters);
}

// The identification texts must be present and match exactly, or readSettings will refuse the
// file.
void writeSettings(const Settings& s, Profile& p) {
    p.write(kIdentificationSection, "Author", kProgramAuthor);
    p.write(kIdentificationSection, "Copyright", kProgramCopyright);
    p.write(kIdentificationSection, "Version", kProgramVersion);
    writeOptions(s, p, kSavedBeforeTmpPath);
    p.write(kOptions, "TmpPath", s.TmpPath());
    writeInt(p, kOptions, "EnableUndo", s.EnableUndo());
    writeTextAttributes(s, p, TextRecord::Normal);
    writeTextAttributes(s, p, TextRecord::Contact);
    writeOptions(s, p, kSavedAfterText);
    writeStickySettings(s, p);
}

// Gives the text of a full save without touching the disk or the user's file.
std::string renderSettings(const Settings& s) {
    Profile p;
    writeSettings(s, p);
    return p.render();
}

// When the load fails readSettings is not run, so on any false result the settings are unchanged
// and the caller has to choose the defaults.
bool readSettingsFile(Settings& s, const std::string& path) {
    dropProfileCache();
    Profile p;
    return p.load(path) && readSettings(s, p);
}

bool writeSettingsFile(const Settings& s, const std::string& path) {
    dropProfileCache();
    makeFolderFor(path);
    Profile p;
    writeSettings(s, p);
    return p.save(path);
}

bool writeStickySettingsFile(const Settings& s, const std::string& path) {
    dropProfileCache();
    makeFolderFor(path);
    Profile p;
    // The result is not checked: with no file to load, the profile simply starts empty and ends up
    // with the sticky group alone. Otherwise the loaded keys outside that group are carried over
    // into the save.
    p.load(path);
    writeStickySettings(s, p);
    return p.save(path);
}

// The settings are usable either way; false says that they are the defaults and not the user's
// own.
bool loadSettings(Settings& s) {
    const std::string path = settingsFilePath();
    if (readSettingsFile(s, path))
        return true;
    // A full reset is needed because a failed read changes nothing, and sticky values cleared at
    // startup would otherwise remain 0.
    s.reset(true);
    replaceByDefaults(s, path);
    return false;
}

// Sets zeros, not the table defaults. A sticky option missing from the file therefore loads as 0:
// DlgX becomes 0, although a full reset gives it 60. The function texts and filters are not
// touched.
void clearStickyForStartup(Settings& s) {
    for (int i = 0; i < static_cast<int>(IntOption::Count); ++i)
        if (intOptionInfo(static_cast<IntOption>(i)).scope == OptionScope::Sticky)
            s.store(static_cast<IntOption>(i), 0);
}

// The clearing must come first, because the load takes the current values as defaults for missing
// keys.
bool loadSettingsAtStartup(Settings& s) {
    clearStickyForStartup(s);
    return loadSettings(s);
}

// The outcome of the write is not passed on; a read-only file is the one case reported here,
// through mayReplace.
void saveSettings(const Settings& s) {
    const std::string path = settingsFilePath();
    if (mayReplace(path))
        writeSettingsFile(s, path);
}

void saveStickySettings(const Settings& s) {
    const std::string path = settingsFilePath();
    if (mayReplace(path))
        writeStickySettingsFile(s, path);
}

void resetSettings(Settings& s, bool full) { s.reset(full); }
