#include "platform/shared_library.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {
[[noreturn]] void exitWithLoaderMessage() {
    std::fprintf(stderr, "vuzad-azi: %s\n", ::dlerror());
    // The status the loader itself gives a program whose library is missing.
    std::_Exit(127);
}
}  // namespace

void* openLibraryOrExit(const char* soname) {
    // RTLD_NOW: a library that lacks a function fails here, not in the middle of a read.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        exitWithLoaderMessage();
    return library;
}

void* librarySymbolOrExit(void* library, const char* soname, const char* name) {
    ::dlerror();
    void* address = ::dlsym(library, name);
    if (!address) {
        std::fprintf(stderr, "vuzad-azi: %s: no %s\n", soname, name);
        std::_Exit(127);
    }
    return address;
}
