#include "shell/program_state.h"

ProgramState::ProgramState(DisplayClass display)
    : settings(display), mainImage(&settings), areaImage(&settings) {
    engine.settings = &settings;
    engine.colorMapper = &colorMapper;
    engine.ycbcr = &ycbcr;
    engine.evaluator = &evaluator;
    areaImage.SetUndoEnabled(false);
}
