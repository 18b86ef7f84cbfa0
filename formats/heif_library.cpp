#include "formats/heif_library.h"

#include "platform/shared_library.h"

const HeifLibrary& heifLibrary() {
    static const HeifLibrary bound = [] {
        HeifLibrary functions;
        void* heif = openLibraryOrExit(VUZAD_HEIF_SONAME);
#define VUZAD_BIND(name) \
    functions.name = reinterpret_cast<decltype(functions.name)>(librarySymbolOrExit(heif, VUZAD_HEIF_SONAME, #name));
        VUZAD_HEIF_FUNCTIONS(VUZAD_BIND)
#undef VUZAD_BIND
        return functions;
    }();
    return bound;
}
