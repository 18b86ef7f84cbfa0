#pragma once
// The program-wide objects, created once at start-up (or by a test) and owned here.

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "retouch/channel_tables.h"
#include "retouch/expression.h"
#include "retouch/ycbcr.h"
#include "formats/gif_tables.h"
#include "formats/targa_state.h"
#include "services/engine.h"
#include "services/settings.h"

struct ProgramState {
    explicit ProgramState(DisplayClass display = DisplayClass::TrueColour);
    // The images take the background colour of the settings as their fill colour (after the
    // settings were read, and when the colour option changes).
    void useBackgroundColor();
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    Settings settings;
    ColorMapper colorMapper;
    GifTables gifTables;    // check gifTables.IsReady() at start-up
    TargaState targaState;
    Engine engine;
    DIBImage mainImage;
    DIBImage areaImage;
    YCbCrTables ycbcr;
    ExpressionEvaluator evaluator;
    // The curves shared by the colour adjustments and the curves panel, kept for the whole run.
    ChannelTables channelTables;
};
