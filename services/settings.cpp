/*
 * Holds the user options in memory and controls how they change. Integer options live in one int16
 * array indexed by IntOption, with a parallel table giving key, section, scope and default; texts,
 * functions and filters have fields of their own. set() stores a value and then runs the hook tied
 * to that option, while store() only writes, which is what reset() and the colour setters build
 * on. Texts are cut on entry to what a line of the settings file can give back. Integers are not
 * held to the table's range here.
 */
#include "services/settings.h"

#include <strings.h>

#include <algorithm>

namespace {
// Expanded from the same list as the IntOption enum, so row i describes the option with value i
// and the two cannot drift apart.
const IntOptionInfo kIntOptions[] = {
#define VUZAD_INFO(key, section, scope, def, lo, hi) \
    {#key, OptionSection::section, OptionScope::scope, def, lo, hi},
    VUZAD_INT_OPTIONS(VUZAD_INFO)
#undef VUZAD_INFO
};
static_assert(sizeof kIntOptions / sizeof kIntOptions[0] == static_cast<int>(IntOption::Count));

// The per-setup JPEG options, indexed by setup.
constexpr IntOption kLoadJpegGS[] = {IntOption::LoadJpegGSNormal, IntOption::LoadJpegGSPreview};
constexpr IntOption kJpegDenom[] = {IntOption::JpegDenomNormal, IntOption::JpegDenomPreview};
constexpr IntOption kJpegFastUp[] = {IntOption::JpegFastUpNormal, IntOption::JpegFastUpPreview};
constexpr IntOption kJpegDCTType[] = {IntOption::JpegDCTTypeNormal, IntOption::JpegDCTTypePreview};

// Any setup other than kJpegPreview, such as 7 or -1, counts as normal, so the two-entry arrays
// above are never read out of bounds.
int setupIndex(int setup) { return setup == kJpegPreview ? 1 : 0; }

std::array<std::string, kFunctionCount> makeDefaultFunctions() {
    std::array<std::string, kFunctionCount> texts = {
        "x^2", "x^1.5", "x^(1/2)", "x^(2/3)", "x<0.8?x:0.8+(x-0.8)/2", "x*0.7+0.15", "x/0.7-3/14",
        "log(9*x+1,10)", "log(4*x+1,5)", "x<=0.5?sin(x*pi)/2:(sin(x*pi+pi)+1)/2+0.5"};
    for (int i = 10; i < kFunctionCount; ++i) texts[i] = "x";
    return texts;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

bool isQuote(char c) { return c == '"' || c == '\''; }

// A one-line text as the settings file gives it back: up to a NUL or a line break, cut to
// its field, without blanks at either end and without enclosing quotes.
std::string fieldText(const std::string& text, std::size_t field) {
    // The literal starts with a NUL, so its length 3 is passed explicitly; without it the set
    // would be empty. When nothing is found, npos exceeds the field and the field length wins.
    std::string out = text.substr(0, std::min(text.find_first_of(std::string("\0\r\n", 3)), field));
    std::size_t first = 0, last = out.size();
    // Removing a pair of quotes can bare blanks or another pair, so both steps repeat: " 'a' "
    // loses its double quotes, then its blanks, then the single quotes, leaving a. A lone quote
    // stays.
    for (;;) {
        while (first < last && isBlank(out[first])) ++first;
        while (last > first && isBlank(out[last - 1])) --last;
        if (last - first < 2 || !isQuote(out[first]) || out[last - 1] != out[first])
            break;
        ++first, --last;
    }
    return out.substr(first, last - first);
}

TextAttributes cutToFields(TextAttributes a) {
    // The overlay text may hold line breaks and blanks: the file escapes them.
    a.text = a.text.substr(0, std::min(a.text.find('\0'), std::size_t(kOverlayTextLength)));
    a.font = fieldText(a.font, kFontNameLength);
    return a;
}

// Masking keeps a component holding, say, -1 from spilling into its neighbours. For 255, 128, 0
// the result is 0x0080FF.
std::uint32_t joinRgb(int r, int g, int b) {
    return std::uint32_t(r & 0xFF) | (std::uint32_t(g & 0xFF) << 8) | (std::uint32_t(b & 0xFF) << 16);
}
}  // namespace

const IntOptionInfo& intOptionInfo(IntOption option) { return kIntOptions[static_cast<int>(option)]; }

bool findIntOption(const std::string& key, IntOption& option) {
    for (int i = 0; i < static_cast<int>(IntOption::Count); ++i)
        if (strcasecmp(kIntOptions[i].key, key.c_str()) == 0) {
            option = static_cast<IntOption>(i);
            return true;
        }
    return false;
}

const std::array<std::string, kFunctionCount>& defaultFunctionTexts() {
    static const std::array<std::string, kFunctionCount> texts = makeDefaultFunctions();
    return texts;
}

std::string normaliseTmpPath(const std::string& path) {
    // One character less than the limit leaves room for the slash added below.
    std::string folder = fieldText(path, kTmpPathLength - 1);
    if (folder.empty())
        return "./";
    // For a folder of slashes alone find_last_not_of gives npos, and npos + 1 is 0: "///" is
    // erased whole and comes back as "/". "/tmp//" becomes "/tmp/".
    folder.erase(folder.find_last_not_of('/') + 1);
    return folder + '/';
}

Settings::Settings(DisplayClass display) : display_(display) { reset(true); }

void Settings::set(IntOption option, int value) {
    // Stored before the hook runs, so a hook that reads the option back sees the new value.
    store(option, value);
    switch (option) {
    case IntOption::EnableUndo: if (onEnableUndo) onEnableUndo(value); break;
    case IntOption::AutoQuantize: if (value == 1 && onAutoQuantize) onAutoQuantize(); break;
    case IntOption::AutoResize: if (value == 1 && onAutoResize) onAutoResize(); break;
    case IntOption::ThickAreaFrame: if (onThickAreaFrame) onThickAreaFrame(value); break;
    case IntOption::ShowSBars: if (onShowSBars) onShowSBars(value); break;
    default: break;
    }
}

std::int16_t Settings::LoadJpegGS(int setup) const { return get(kLoadJpegGS[setupIndex(setup)]); }
std::int16_t Settings::JpegDenom(int setup) const { return get(kJpegDenom[setupIndex(setup)]); }
std::int16_t Settings::JpegFastUp(int setup) const { return get(kJpegFastUp[setupIndex(setup)]); }
std::int16_t Settings::JpegDCTType(int setup) const { return get(kJpegDCTType[setupIndex(setup)]); }
void Settings::setLoadJpegGS(int setup, int value) { set(kLoadJpegGS[setupIndex(setup)], value); }
void Settings::setJpegDenom(int setup, int value) { set(kJpegDenom[setupIndex(setup)], value); }
void Settings::setJpegFastUp(int setup, int value) { set(kJpegFastUp[setupIndex(setup)], value); }
void Settings::setJpegDCTType(int setup, int value) { set(kJpegDCTType[setupIndex(setup)], value); }

// A loaded file may hold a colour count outside the table's range, so 0 becomes 1 and 1000 becomes
// 256 here.
PasteOptions Settings::pasteOptions() const {
    return {CombineMode(), UseDithering() != 0, std::clamp<int>(NColorsCreatePal(), 1, 256)};
}

std::uint32_t Settings::backgroundColor() const {
    return std::uint32_t(CBackB() & 0xFF) | (std::uint32_t(CBackG() & 0xFF) << 8) |
           (std::uint32_t(CBackR() & 0xFF) << 16);
}

void Settings::setBackgroundColor(std::uint32_t bgr0) {
    // The components go through store() so that the hook below runs once, with the finished
    // colour.
    store(IntOption::CBackB, bgr0 & 0xFF);
    store(IntOption::CBackG, (bgr0 >> 8) & 0xFF);
    store(IntOption::CBackR, (bgr0 >> 16) & 0xFF);
    if (onBackgroundColor) onBackgroundColor(backgroundColor());
}

std::uint32_t Settings::contactBackground() const { return joinRgb(ContaBackR(), ContaBackG(), ContaBackB()); }

void Settings::setContactBackground(std::uint32_t rgb) {
    store(IntOption::ContaBackR, rgb & 0xFF);
    store(IntOption::ContaBackG, (rgb >> 8) & 0xFF);
    store(IntOption::ContaBackB, (rgb >> 16) & 0xFF);
}

void Settings::setTmpPath(const std::string& path) { tmpPath_ = normaliseTmpPath(path); }

const std::string& Settings::functionText(int index) const {
    static const std::string none;
    return index >= 0 && index < kFunctionCount ? functions_[index] : none;
}

void Settings::setFunctionText(int index, const std::string& text) {
    if (index >= 0 && index < kFunctionCount)
        functions_[index] = fieldText(text, kFunctionTextLength);
}

void Settings::setNFunctions(int count) {
    // With a count of 5, a channel on function 7 falls back to 0 while one on 4 stays.
    nFunctions_ = std::clamp(count, 1, kFunctionCount);
    // A channel's choice always names a function in use.
    for (IntOption choice : {IntOption::FunctionR, IntOption::FunctionG, IntOption::FunctionB})
        if (get(choice) >= nFunctions_) store(choice, 0);
}

const FilterSpec& Settings::filter(int index) const {
    // A bad index gives the nearest end entry, since a reference must be returned; setFilter()
    // ignores such an index instead, so no end entry is overwritten.
    return filters_[std::clamp(index, 0, kFilterCount - 1)];
}

void Settings::setFilter(int index, const FilterSpec& spec) {
    if (index < 0 || index >= kFilterCount)
        return;
    filters_[index] = spec;
    filters_[index].name = fieldText(spec.name, kFilterNameLength);
}

void Settings::setTextAttributes(TextRecord record, const TextAttributes& attributes) {
    text_[int(record)] = cutToFields(attributes);
}

void Settings::reset(bool full) {
    for (int i = 0; i < static_cast<int>(IntOption::Count); ++i)
        if (full || kIntOptions[i].scope == OptionScope::Basic)
            ints_[i] = kIntOptions[i].defaultValue;
    // These two depend on the display and must follow the loop, which would otherwise put the
    // table's 0 back over them.
    store(IntOption::NeedQuantizeRead, isTrueColorDisplay(display_) ? 0 : 1);
    store(IntOption::UseSysPalette, isSixteenColorDisplay(display_) ? 1 : 0);
    tmpPath_ = "./";
    text_ = {TextAttributes{}, TextAttributes{}};
    if (full) {
        functions_ = defaultFunctionTexts();
        nFunctions_ = kFunctionCount;
        filters_ = defaultFilterTable();
    }
}
