#ifdef VUZAD_HAVE_QT
#include "app/desktop.h"

#include "shell/ui/desktop_app.h"

int runDesktop(int argc, char** argv) { return runDesktopProgram(argc, argv); }
#endif
