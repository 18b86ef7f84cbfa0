#include "app/headless.h"
#include "app/query_size.h"

#ifdef VUZAD_HAVE_QT
#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "app/desktop.h"
#endif

#include <cstdio>

namespace {
#ifdef VUZAD_HAVE_QT
// The desktop module beside the program file.
void* desktopModule() {
    static void* module = [] {
        std::string self(4096, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
        std::string folder = n > 0 ? self.substr(0, std::size_t(n)) : std::string();
        folder = folder.substr(0, folder.find_last_of('/') + 1);
        // Beside the program in the build tree; in lib/vuzad-azi/ of the prefix once installed.
        // Its calls into Qt are bound as they are first made: a run makes few of the many.
        void* m = nullptr;
        for (const char* place : {"", "../lib/vuzad-azi/"})
            if ((m = ::dlopen((folder + place + VUZAD_DESKTOP_MODULE).c_str(), RTLD_LAZY | RTLD_LOCAL)))
                break;
        if (!m)
            std::fprintf(stderr, "vuzad-azi: %s\n", ::dlerror());
        return m;
    }();
    return module;
}

template <typename Entry>
Entry desktopEntry(const char* name) {
    void* module = desktopModule();
    return module ? reinterpret_cast<Entry>(::dlsym(module, name)) : nullptr;
}

// Fonts need a GUI application object, made only when a run draws text.
const TextRasterizer* headlessFonts() {
    const auto fonts = desktopEntry<const TextRasterizer* (*)()>(VUZAD_FONTS_ENTRY);
    return fonts ? fonts() : nullptr;
}
#else
constexpr const TextRasterizer* (*headlessFonts)() = nullptr;
#endif
}  // namespace

int main(int argc, char** argv) {
    if (isQuerySizeRun(argc, argv))
        return runQuerySize();
    if (isHeadlessRun(argc, argv))
        return runHeadless(argc, argv, headlessFonts);
    // A negative status means go on to the desktop; 0 or more is the exit status.
    if (const int status = checkDesktopArguments(argc, argv); status >= 0)
        return status;
#ifdef VUZAD_HAVE_QT
    if (const auto run = desktopEntry<int (*)(int, char**)>(VUZAD_DESKTOP_ENTRY))
        return run(argc, argv);
    return 1;
#else
    std::fputs("vuzad-azi: built without the desktop; use --convert or --info\n", stderr);
    return 2;
#endif
}
