#pragma once
// The one record of every user option. Each option has a getter named after its key
// and a setter "set" + key. The table below is walked by load, save and reset.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "shell/display_class.h"

enum class OptionScope { Basic, Sticky };

// X(key, scope, default) for every integer option of section "Options".
// Defaults that depend on the display class are given by defaultFor().
#define VUZAD_INT_OPTIONS(X)                   \
    X(AutoResize, Basic, 1)                    \
    X(PosMode, Basic, 105)                     \
    X(ShowSBars, Basic, 1)                     \
    X(ResizeOnLoad, Basic, 101)                \
    X(DropTo, Basic, 111)                      \
    X(WarnAllSaves, Basic, 1)                  \
    X(PopupIcon, Basic, 0)                     \
    X(ThickAreaFrame, Basic, 1)                \
    X(AnimateAreaFrame, Basic, 1)              \
    X(CopyClipbdFmt, Basic, 140)               \
    X(CombineMode, Basic, 502)                 \
    X(NColorsCreatePal, Basic, 256)            \
    X(UseDithering, Basic, 1)                  \
    X(NeedQuantizeRead, Basic, 0)              \
    X(UseSysPalette, Basic, 0)                 \
    X(JpegQuality, Basic, 75)                  \
    X(SaveJpegGS, Basic, 0)                    \
    X(JpegEntOpt, Basic, 1)                    \
    X(WarnJpegGsSave, Basic, 1)                \
    X(JpegDecompressionSetup, Basic, 0)        \
    X(LoadJpegGSNormal, Basic, 0)              \
    X(JpegDenomNormal, Basic, 1)               \
    X(JpegFastUpNormal, Basic, 0)              \
    X(JpegDCTTypeNormal, Basic, 0)             \
    X(LoadJpegGSPreview, Basic, 0)             \
    X(JpegDenomPreview, Basic, 2)              \
    X(JpegFastUpPreview, Basic, 1)             \
    X(JpegDCTTypePreview, Basic, 1)            \
    X(SSCycle, Basic, 0)                       \
    X(SSFullScreen, Basic, 1)                  \
    X(SSAuto, Basic, 1)                        \
    X(SSNSecondsDelay, Basic, 5)               \
    X(UseTmpFiles, Basic, 1)                   \
    X(EnableUndo, Basic, 1)                    \
    X(CenterPrinterPage, Basic, 1)             \
    X(FitPrinterPage, Basic, 1)                \
    X(PercentColsPrint, Basic, 100)            \
    X(PercentRowsPrint, Basic, 100)            \
    X(ContaDim, Basic, 1)                      \
    X(ContaBackR, Basic, 0)                    \
    X(ContaBackG, Basic, 0)                    \
    X(ContaBackB, Basic, 0)                    \
    X(AutoQuantize, Basic, 1)                  \
    X(LockRGBGamma, Basic, 1)                  \
    X(DlgX, Sticky, 60)                        \
    X(DlgY, Sticky, 60)                        \
    X(BigDlgX, Sticky, 40)                     \
    X(BigDlgY, Sticky, 40)                     \
    X(TBarCaption, Sticky, 0)                  \
    X(TBarRight, Sticky, 1)                    \
    X(CBackR, Sticky, 255)                     \
    X(CBackG, Sticky, 255)                     \
    X(CBackB, Sticky, 255)

enum class IntOption {
#define VUZAD_ENUM_OPTION(key, scope, def) key,
    VUZAD_INT_OPTIONS(VUZAD_ENUM_OPTION)
#undef VUZAD_ENUM_OPTION
    Count
};

struct IntOptionInfo {
    const char* key;
    OptionScope scope;
    std::int16_t defaultValue;
};

// The table of integer options, indexed by IntOption.
const IntOptionInfo& intOptionInfo(IntOption option);
// Finds an integer option by its key, compared without regard to case; false when unknown.
bool findIntOption(const std::string& key, IntOption& option);

class Settings {
public:
    explicit Settings(DisplayClass display = DisplayClass::TrueColour);

    DisplayClass displayClass() const { return display_; }

    std::int16_t get(IntOption option) const { return ints_[static_cast<int>(option)]; }
    // Stores the value and runs the option's side effect, if it has one.
    void set(IntOption option, int value);

#define VUZAD_ACCESSORS(key, scope, def)                                   \
    std::int16_t key() const { return get(IntOption::key); }              \
    void set##key(int value) { set(IntOption::key, value); }
    VUZAD_INT_OPTIONS(VUZAD_ACCESSORS)
#undef VUZAD_ACCESSORS

    // The background colour as one value: blue in the low byte, then green, then red.
    std::uint32_t backgroundColor() const;
    void setBackgroundColor(std::uint32_t bgr0);

    const std::string& TmpPath() const { return tmpPath_; }
    void setTmpPath(const std::string& path);

    // Hooks the owning subsystems connect for the setters that act.
    std::function<void(int)> onEnableUndo;
    std::function<void()> onAutoQuantize;
    std::function<void()> onAutoResize;
    std::function<void(int)> onThickAreaFrame;
    std::function<void(int)> onShowSBars;

    // Every option back to its default (full also resets the sticky ones).
    void reset(bool full);

private:
    DisplayClass display_;
    std::array<std::int16_t, static_cast<int>(IntOption::Count)> ints_{};
    std::string tmpPath_ = "./";
};
