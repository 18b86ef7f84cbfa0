#pragma once
// The program-wide objects, created once at start-up (or by a test) and owned here.

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "retouch/channel_tables.h"
#include "retouch/expression.h"
#include "retouch/ycbcr.h"
#include "shell/engine.h"
#include "shell/settings.h"

struct ProgramState {
    explicit ProgramState(DisplayClass display = DisplayClass::TrueColour);
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    Settings settings;
    ColorMapper colorMapper;
    Engine engine;
    DIBImage mainImage;
    DIBImage areaImage;
    YCbCrTables ycbcr;
    ExpressionEvaluator evaluator;
    // The curves shared by the colour adjustments and the curves panel, kept for the whole run.
    ChannelTables channelTables;
};
