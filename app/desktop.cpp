/*
 * Exports two C-linkage entry points that forward to the desktop program and the headless text
 * service.
 */
#include "app/desktop.h"

#include "platform/qt/qt_text_rasterizer.h"
#include "shell/ui/desktop_app.h"

extern "C" int vuzadRunDesktop(int argc, char** argv) { return runDesktopProgram(argc, argv); }

extern "C" const TextRasterizer* vuzadHeadlessFonts() { return headlessTextRasterizer(); }
