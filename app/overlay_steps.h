#pragma once
// The canvas and text steps of a headless run: redimension=WxH, crop=L,T,R,B (inclusive)
// and text=L,T,R,B (the "Normal" text record drawn into that rectangle, as Add Text and
// Apply would).

#include <string>

#include "platform/text_rasterizer.h"
#include "shell/program_state.h"

// -1 when the step is not one of these; otherwise 0, 1 when it failed (its message shown or
// put in error) or 2 for a usage error (error says why).
int applyOverlayStep(ProgramState& program, const TextRasterizer* rasterizer, const std::string& name,
                     const std::string& args, DIBImage& image, std::string& error);
