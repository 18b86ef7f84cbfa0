#include "shell/program_state.h"

ProgramState::ProgramState(DisplayClass display)
    : settings(display), mainImage(&settings), areaImage(&settings) {
    engine.settings = &settings;
    engine.colorMapper = &colorMapper;
    engine.ycbcr = &ycbcr;
    engine.evaluator = &evaluator;
    if (gifTables.Allocate())
        engine.gif = &gifTables;
    engine.targa = &targaState;
    areaImage.SetUndoEnabled(false);
}
