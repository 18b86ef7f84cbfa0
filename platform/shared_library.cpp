#include "platform/shared_library.h"

#include <dlfcn.h>

void* openLibrary(const char* soname, std::string& why) {
    // RTLD_NOW: a library that lacks a function fails here, not in the middle of a read.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = ::dlerror();
        why = reason ? reason : soname;
    }
    return library;
}

void* librarySymbol(void* library, const char* soname, const char* name, std::string& why) {
    ::dlerror();
    void* address = ::dlsym(library, name);
    if (!address)
        why = std::string(soname) + ": no " + name;
    return address;
}
