#pragma once
// The --apply operations of a headless run: the colour adjustments, curves and filters, the
// colour depth, flips, rotations and resizing, redimension=WxH, crop=L,T,R,B (inclusive) and
// text=L,T,R,B (the "Normal" text record drawn into that rectangle, as Add Text and Apply
// would). The adjustments come from their own rows, the others from one table beside them;
// --help lists the operations from the same rows.

#include <string>

#include "core/dibimage.h"
#include "shell/program_state.h"

// Runs one operation, "NAME" or "NAME=ARGS": 0, 1 when it failed (its message shown or put in
// error) or 2 for a usage error (error says why).
int applyOperation(ProgramState& program, const std::string& operation, DIBImage& image, std::string& error);
// Appends one line per operation, "  NAME=VALUES  what it does", for --help.
void describeOperations(std::string& text);
