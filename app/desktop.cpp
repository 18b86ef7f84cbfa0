#ifdef VUZAD_HAVE_QT
#include "app/desktop.h"

#include <cstdio>

// The main window comes with the desktop shell; until then the program says so.
int runDesktop(int argc, char** argv) {
    std::fputs("vuzad-azi: the desktop window is not available yet; use --convert or --info\n", stderr);
    return 2;
}
#endif
