#pragma once
// The one record of every user option. Each option has a getter named after its key
// and a setter "set" + key. The table below is walked by load, save and reset.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "services/filter_library.h"
#include "services/filter_spec.h"
#include "services/text_attributes.h"
#include "services/display_class.h"
#include "services/paste_options.h"

enum class OptionScope { Basic, Sticky };
// The sections of the settings file that hold integer options.
enum class OptionSection { Options, Functions };

// X(key, section, scope, default, lowest, highest) for every integer option. The range is the
// one the program offers; a file may hold anything, and a load takes it as it is.
// Defaults that depend on the display class are set by reset().
#define VUZAD_INT_OPTIONS(X)                            \
    X(AutoResize, Options, Basic, 1, 0, 1)              \
    X(PosMode, Options, Basic, 105, 105, 110)           \
    X(ShowSBars, Options, Basic, 1, 0, 1)               \
    X(ResizeOnLoad, Options, Basic, 101, 101, 104)      \
    X(DropTo, Options, Basic, 111, 111, 114)            \
    X(WarnAllSaves, Options, Basic, 1, 0, 1)            \
    X(PopupIcon, Options, Basic, 0, 0, 1)               \
    X(ThickAreaFrame, Options, Basic, 1, 0, 1)          \
    X(AnimateAreaFrame, Options, Basic, 1, 0, 1)        \
    X(CopyClipbdFmt, Options, Basic, 140, 139, 140)     \
    X(CombineMode, Options, Basic, 502, 500, 502)       \
    X(NColorsCreatePal, Options, Basic, 256, 2, 256)    \
    X(UseDithering, Options, Basic, 1, 0, 1)            \
    X(NeedQuantizeRead, Options, Basic, 0, 0, 1)        \
    X(UseSysPalette, Options, Basic, 0, 0, 1)           \
    X(JpegQuality, Options, Basic, 75, 20, 95)          \
    X(HeifQuality, Options, Basic, 90, 1, 100)          \
    X(JxlLossless, Options, Basic, 1, 0, 1)             \
    X(SaveJpegGS, Options, Basic, 0, 0, 1)              \
    X(JpegEntOpt, Options, Basic, 1, 0, 1)              \
    X(WarnJpegGsSave, Options, Basic, 1, 0, 1)          \
    X(JpegDecompressionSetup, Options, Basic, 0, 0, 1)  \
    X(LoadJpegGSNormal, Options, Basic, 0, 0, 1)        \
    X(JpegDenomNormal, Options, Basic, 1, 1, 8)         \
    X(JpegFastUpNormal, Options, Basic, 0, 0, 1)        \
    X(JpegDCTTypeNormal, Options, Basic, 0, 0, 2)       \
    X(LoadJpegGSPreview, Options, Basic, 0, 0, 1)       \
    X(JpegDenomPreview, Options, Basic, 2, 1, 8)        \
    X(JpegFastUpPreview, Options, Basic, 1, 0, 1)       \
    X(JpegDCTTypePreview, Options, Basic, 1, 0, 2)      \
    X(JpegExifRotate, Options, Basic, 1, 0, 1)          \
    X(KeepMetadata, Options, Basic, 1, 0, 2)            \
    X(ColorManage, Options, Basic, 1, 0, 1)             \
    X(ColorIntent, Options, Basic, 1, 0, 1)             \
    X(SSCycle, Options, Basic, 0, 0, 1)                 \
    X(SSFullScreen, Options, Basic, 1, 0, 1)            \
    X(SSAuto, Options, Basic, 1, 0, 1)                  \
    X(SSNSecondsDelay, Options, Basic, 5, 0, 32767)     \
    X(UseTmpFiles, Options, Basic, 1, 0, 1)             \
    X(EnableUndo, Options, Basic, 1, 0, 1)              \
    X(CenterPrinterPage, Options, Basic, 1, 0, 1)       \
    X(FitPrinterPage, Options, Basic, 1, 0, 1)          \
    X(PercentColsPrint, Options, Basic, 100, 20, 900)   \
    X(PercentRowsPrint, Options, Basic, 100, 20, 900)   \
    X(ContaDim, Options, Basic, 1, 0, 3)                \
    X(ContaBackR, Options, Basic, 0, 0, 255)            \
    X(ContaBackG, Options, Basic, 0, 0, 255)            \
    X(ContaBackB, Options, Basic, 0, 0, 255)            \
    X(AutoQuantize, Options, Basic, 1, 0, 1)            \
    X(LockRGBGamma, Options, Basic, 1, 0, 1)            \
    X(PresentKeys, Options, Basic, 1, 0, 1)             \
    X(FitLarge, Options, Basic, 1, 0, 1)                \
    X(DesktopDialogs, Options, Basic, 0, 0, 1)          \
    X(DlgX, Options, Sticky, 60, -32768, 32767)         \
    X(DlgY, Options, Sticky, 60, -32768, 32767)         \
    X(BigDlgX, Options, Sticky, 40, -32768, 32767)      \
    X(BigDlgY, Options, Sticky, 40, -32768, 32767)      \
    X(TBarCaption, Options, Sticky, 0, 0, 1)            \
    X(TBarRight, Options, Sticky, 1, 0, 1)              \
    X(CBackR, Options, Sticky, 255, 0, 255)             \
    X(CBackG, Options, Sticky, 255, 0, 255)             \
    X(CBackB, Options, Sticky, 255, 0, 255)             \
    X(FunctionR, Functions, Sticky, 0, 0, 19)           \
    X(FunctionG, Functions, Sticky, 0, 0, 19)           \
    X(FunctionB, Functions, Sticky, 0, 0, 19)           \
    X(UseFunctionR, Functions, Sticky, 1, 0, 1)         \
    X(UseFunctionG, Functions, Sticky, 1, 0, 1)         \
    X(UseFunctionB, Functions, Sticky, 1, 0, 1)

enum class IntOption {
#define VUZAD_ENUM_OPTION(key, section, scope, def, lo, hi) key,
    VUZAD_INT_OPTIONS(VUZAD_ENUM_OPTION)
#undef VUZAD_ENUM_OPTION
    Count
};

struct IntOptionInfo {
    const char* key;
    OptionSection section;
    OptionScope scope;
    std::int16_t defaultValue;
    std::int16_t lowest, highest;
};

// The table of integer options, indexed by IntOption.
const IntOptionInfo& intOptionInfo(IntOption option);
// Finds an integer option by its key, compared without regard to case; false when unknown.
bool findIntOption(const std::string& key, IntOption& option);

inline constexpr int kFunctionCount = 20;
inline constexpr int kFunctionTextLength = 254;
inline constexpr int kFontNameLength = 31;
inline constexpr int kOverlayTextLength = 254;
inline constexpr int kTmpPathLength = 79;

// The two text-attribute records: Add Text and contact-sheet labels.
enum class TextRecord { Normal, Contact };
// The two JPEG decompression setups.
enum JpegSetup { kJpegNormal = 0, kJpegPreview = 1 };

// The default transfer-function texts, entry 0 to 19.
const std::array<std::string, kFunctionCount>& defaultFunctionTexts();

class Settings {
public:
    explicit Settings(DisplayClass display = DisplayClass::TrueColour);

    DisplayClass displayClass() const { return display_; }

    std::int16_t get(IntOption option) const { return ints_[static_cast<int>(option)]; }
    // Stores the value and runs the option's side effect, if it has one.
    void set(IntOption option, int value);
    // Stores the value without any side effect (a load or a reset).
    void store(IntOption option, int value) { ints_[static_cast<int>(option)] = static_cast<std::int16_t>(value); }

#define VUZAD_ACCESSORS(key, section, scope, def, lo, hi)                  \
    std::int16_t key() const { return get(IntOption::key); }              \
    void set##key(int value) { set(IntOption::key, value); }
    VUZAD_INT_OPTIONS(VUZAD_ACCESSORS)
#undef VUZAD_ACCESSORS

    // The JPEG decompression options of a setup (kJpegNormal or kJpegPreview).
    std::int16_t LoadJpegGS(int setup) const;
    std::int16_t JpegDenom(int setup) const;
    std::int16_t JpegFastUp(int setup) const;
    std::int16_t JpegDCTType(int setup) const;
    void setLoadJpegGS(int setup, int value);
    void setJpegDenom(int setup, int value);
    void setJpegFastUp(int setup, int value);
    void setJpegDCTType(int setup, int value);

    // CombineMode, UseDithering and NColorsCreatePal as a paste takes them.
    PasteOptions pasteOptions() const;
    // The background colour as one value: blue in the low byte, then green, then red.
    std::uint32_t backgroundColor() const;
    void setBackgroundColor(std::uint32_t bgr0);
    // The contact-sheet background as one value: red in the low byte, then green, then blue.
    std::uint32_t contactBackground() const;
    void setContactBackground(std::uint32_t rgb);

    // Always ends in exactly one '/', at most 79 characters.
    const std::string& TmpPath() const { return tmpPath_; }
    void setTmpPath(const std::string& path);

    // The transfer-function table: 20 texts, of which the first NFunctions() (1 to 20) are in
    // use; lowering the count turns a channel's choice past it back to 0.
    const std::string& functionText(int index) const;
    void setFunctionText(int index, const std::string& text);
    int NFunctions() const { return nFunctions_; }
    void setNFunctions(int count);

    // The filter library, entries 0 to 19.
    const FilterSpec& filter(int index) const;
    void setFilter(int index, const FilterSpec& spec);
    const FilterTable& filters() const { return filters_; }

    const TextAttributes& textAttributes(TextRecord record) const { return text_[int(record)]; }
    void setTextAttributes(TextRecord record, const TextAttributes& attributes);

    // Hooks the owning subsystems connect for the setters that act.
    std::function<void(int)> onEnableUndo;
    std::function<void()> onAutoQuantize;
    std::function<void()> onAutoResize;
    std::function<void(int)> onThickAreaFrame;
    std::function<void(int)> onShowSBars;
    std::function<void(std::uint32_t)> onBackgroundColor;

    // Every basic option, TmpPath and the text records back to their defaults; full also
    // resets the sticky options, the function table and the filter library.
    void reset(bool full);

private:
    DisplayClass display_;
    std::array<std::int16_t, static_cast<int>(IntOption::Count)> ints_{};
    std::string tmpPath_ = "./";
    std::array<std::string, kFunctionCount> functions_;
    int nFunctions_ = kFunctionCount;
    FilterTable filters_;
    std::array<TextAttributes, 2> text_;
};

// The temporary-file folder as it is kept: "./" when empty, else the text with every trailing
// '/' removed, cut to fit, and exactly one '/' appended.
std::string normaliseTmpPath(const std::string& path);
