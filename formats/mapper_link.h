#pragma once
// Whether the colour mapper is linked into the engine. The readers' reduction paths and the
// GIF writer's true-colour copy use it; until it is there those paths are left out and a
// true-colour image cannot be written as GIF.
#define VUZAD_HAVE_COLOR_MAPPER 0
