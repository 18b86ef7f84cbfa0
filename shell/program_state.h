#pragma once
// The program-wide objects, created once at start-up (or by a test) and owned here.

#include "core/color_mapper.h"
#include "core/dibimage.h"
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
};
