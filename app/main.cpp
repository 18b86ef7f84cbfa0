#include "app/headless.h"

#ifdef VUZAD_HAVE_QT
#include "app/desktop.h"
#endif

#include <cstdio>

int main(int argc, char** argv) {
    if (isHeadlessRun(argc, argv))
        return runHeadless(argc, argv);
#ifdef VUZAD_HAVE_QT
    return runDesktop(argc, argv);
#else
    std::fputs("vuzad-azi: built without the desktop; use --convert or --info\n", stderr);
    return 2;
#endif
}
