#include "app/headless.h"
#include "app/query_size.h"

#ifdef VUZAD_HAVE_QT
#include "app/desktop.h"
#include "platform/qt/qt_text_rasterizer.h"
#endif

#include <cstdio>

namespace {
#ifdef VUZAD_HAVE_QT
// Fonts need a GUI application object, made only when a run draws text.
const TextRasterizer* headlessFonts() { return headlessTextRasterizer(); }
#else
constexpr const TextRasterizer* (*headlessFonts)() = nullptr;
#endif
}  // namespace

int main(int argc, char** argv) {
    if (isQuerySizeRun(argc, argv))
        return runQuerySize();
    if (isHeadlessRun(argc, argv))
        return runHeadless(argc, argv, headlessFonts);
#ifdef VUZAD_HAVE_QT
    return runDesktop(argc, argv);
#else
    std::fputs("vuzad-azi: built without the desktop; use --convert or --info\n", stderr);
    return 2;
#endif
}
