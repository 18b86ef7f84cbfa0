#pragma once
// The canvas and text operations of --apply: redimension=WxH, crop=L,T,R,B, text=L,T,R,B.

#include <string>

#include "core/dibimage.h"
#include "shell/program_state.h"

// -1 when the operation is not one of these; otherwise 0, 1 (failed) or 2 (usage error).
int applyOverlayOperation(ProgramState& program, const std::string& name, const std::string& args,
                          DIBImage& image, std::string& error);
