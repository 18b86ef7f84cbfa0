#pragma once
// The colour adjustments of the Retouch menu, one row each: the command and its menu text,
// the name --apply knows it by, what its dialog shows and accepts, and the function that
// applies it. The dialog's preview and --apply both call the row's function, so an
// adjustment added here reaches the menu and the command line at once.

#include <array>
#include <span>
#include <string_view>

#include "retouch/adjust_session.h"
#include "retouch/channel_tables.h"
#include "retouch/ycbcr.h"

struct SliderRange {
    int minimum, maximum;
    bool contains(int v) const { return v >= minimum && v <= maximum; }
};

// The dialogs an adjustment can have.
enum class AdjustDialogKind {
    ThreeSliders,          // template 31
    ThreeSlidersWithLock,  // template 43: "Lock RGB Scrollbars" moves the three together
    OneSlider,             // template 44
};

// What an adjustment works on beside its slider values.
struct AdjustInputs {
    AdjustSession& session;
    ChannelTables& tables;
    const YCbCrTables& ycbcr;
};

// The slider values, left to right; those of sliders the dialog lacks are 0.
using AdjustValues = std::array<int, 3>;

// Computes from the session's saved state into the image; false when it was stopped.
using AdjustFunction = bool (*)(const AdjustInputs& inputs, const AdjustValues& values);

struct Adjustment {
    int command;
    const char* menuText;
    const char* headlessName;  // --apply NAME=VALUES
    const char* caption;
    AdjustDialogKind dialog;
    const char* labels[3];
    SliderRange ranges[3];
    int pageStep;
    int helpTopic;
    AdjustFunction apply;

    constexpr int sliders() const { return dialog == AdjustDialogKind::OneSlider ? 1 : 3; }
    constexpr int dialogTemplate() const {
        return dialog == AdjustDialogKind::OneSlider ? 44 : dialog == AdjustDialogKind::ThreeSlidersWithLock ? 43 : 31;
    }
};

// Every adjustment, in the order --help lists them.
std::span<const Adjustment> adjustments();
// The row of a command or of an --apply name; null for anything else.
const Adjustment* adjustmentOfCommand(int command);
const Adjustment* adjustmentNamed(std::string_view headlessName);
