#include "shell/program_state.h"

ProgramState::ProgramState(DisplayClass display)
    : settings(display), mainImage(&settings), areaImage(&settings) {
    engine.settings = &settings;
    engine.colorMapper = &colorMapper;
    if (gifTables.Allocate())
        engine.gif = &gifTables;
    engine.targa = &targaState;
    areaImage.SetUndoEnabled(false);
}
