/*
 * Fills one shared table of libheif's functions at run time; an empty missing text marks it as
 * complete.
 */
#include "formats/heif_library.h"

#include "platform/shared_library.h"

const HeifLibrary& heifLibrary() {
    // A failed load is kept too and not tried again.
    static const HeifLibrary bound = [] {
        HeifLibrary functions;
        void* heif = openLibrary(VUZAD_HEIF_SONAME, functions.missing);
        if (!heif)
            return functions;
// A failed lookup does not stop the ones after it.
#define VUZAD_BIND(name)                                                                                     \
    functions.name = reinterpret_cast<decltype(functions.name)>(                                             \
        librarySymbol(heif, VUZAD_HEIF_SONAME, #name, functions.missing));
        VUZAD_HEIF_FUNCTIONS(VUZAD_BIND)
#undef VUZAD_BIND
        return functions;
    }();
    return bound;
}

// Asking this first triggers the load itself.
bool heifLibraryPresent() { return heifLibrary().missing.empty(); }

std::string heifLibraryMissingText() { return "HEIF and AVIF cannot be read or written here: " + heifLibrary().missing; }
