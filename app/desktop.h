#pragma once
// The desktop program: start-up, the main window and the event loop. It lives in a module of
// its own beside the program, loaded only by runs that need Qt, so that a headless run does
// not pay for loading and relocating the Qt libraries.

class TextRasterizer;

// The module's entry points, found by name.
#define VUZAD_DESKTOP_ENTRY "vuzadRunDesktop"
#define VUZAD_FONTS_ENTRY "vuzadHeadlessFonts"
extern "C" int vuzadRunDesktop(int argc, char** argv);
// The text service of a headless run (a GUI application object is made for it).
extern "C" const TextRasterizer* vuzadHeadlessFonts();
