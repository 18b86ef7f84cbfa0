/*
 * Wires the settings, colour mapper and GIF tables into the engine, and keeps a given host
 * installed for as long as the state lives.
 */
#include "shell/program_state.h"

ProgramState::ProgramState(std::unique_ptr<Host> h, DisplayClass display) : ProgramState(display) {
    previousHost_ = installHost(h.get());
    host = std::move(h);
}

ProgramState::~ProgramState() {
    // This body runs before the members are destroyed, so the previous host is back before ours is
    // deleted. A state without a host leaves the installed one alone.
    if (host)
        installHost(previousHost_);
}

const TextRasterizer* ProgramState::fonts() {
    if (!textRasterizer && makeTextRasterizer)
        textRasterizer = makeTextRasterizer();
    return textRasterizer;
}

ProgramState::ProgramState(DisplayClass display)
    : settings(display) {
    engine.settings = &settings;
    engine.colorMapper = &colorMapper;
    if (gifTables.Allocate())
        engine.gif = &gifTables;
    areaImage.SetUndoEnabled(false);
    useBackgroundColor();
}

void ProgramState::useBackgroundColor() {
    mainImage.SetFillColor(settings.backgroundColor());
    areaImage.SetFillColor(settings.backgroundColor());
}
