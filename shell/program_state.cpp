#include "shell/program_state.h"

ProgramState::ProgramState(DisplayClass display)
    : settings(display) {
    engine.settings = &settings;
    engine.colorMapper = &colorMapper;
    engine.ycbcr = &ycbcr;
    engine.evaluator = &evaluator;
    if (gifTables.Allocate())
        engine.gif = &gifTables;
    engine.targa = &targaState;
    areaImage.SetUndoEnabled(false);
    useBackgroundColor();
}

void ProgramState::useBackgroundColor() {
    mainImage.SetFillColor(settings.backgroundColor());
    areaImage.SetFillColor(settings.backgroundColor());
}
