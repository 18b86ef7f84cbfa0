#pragma once
// The --apply operations of a headless run: the colour adjustments, curves and filters, the
// colour depth, flips, rotations and resizing, redimension=WxH, crop=L,T,R,B (inclusive) and
// text=L,T,R,B (the "Normal" text record drawn into that rectangle, as Add Text and Apply
// would). One table names them all.

#include <string>

#include "core/dibimage.h"
#include "shell/program_state.h"

// Runs one operation, "NAME" or "NAME=ARGS": 0, 1 when it failed (its message shown or put in
// error) or 2 for a usage error (error says why).
int applyOperation(ProgramState& program, const std::string& operation, DIBImage& image, std::string& error);
