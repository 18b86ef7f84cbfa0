/*
 * Binds the libjxl and thread-pool functions at run time into one shared table, whose missing text
 * doubles as the status: jxlLibraryPresent takes an empty one as success.
 */
#include "formats/jxl_library.h"

#include "platform/shared_library.h"

const JxlLibrary& jxlLibrary() {
    // Initialised once even when threads race to the first call; a failed load is kept too and not
    // retried while the program runs.
    static const JxlLibrary bound = [] {
        JxlLibrary functions;
        void* jxl = openLibrary(VUZAD_JXL_SONAME, functions.missing);
        void* threads = jxl ? openLibrary(VUZAD_JXL_THREADS_SONAME, functions.missing) : nullptr;
        if (!jxl || !threads)
            return functions;
// The field's own name, made a string by #name, is the symbol looked up.
#define VUZAD_BIND(library, soname, name) \
    functions.name = reinterpret_cast<decltype(functions.name)>(librarySymbol(library, soname, #name, functions.missing));
#define VUZAD_BIND_JXL(name) VUZAD_BIND(jxl, VUZAD_JXL_SONAME, name)
#define VUZAD_BIND_THREADS(name) VUZAD_BIND(threads, VUZAD_JXL_THREADS_SONAME, name)
        VUZAD_JXL_FUNCTIONS(VUZAD_BIND_JXL)
        VUZAD_JXL_THREADS_FUNCTIONS(VUZAD_BIND_THREADS)
#undef VUZAD_BIND_THREADS
#undef VUZAD_BIND_JXL
#undef VUZAD_BIND
        return functions;
    }();
    return bound;
}

bool jxlLibraryPresent() { return jxlLibrary().missing.empty(); }

std::string jxlLibraryMissingText() { return "JPEG XL cannot be read or written here: " + jxlLibrary().missing; }
