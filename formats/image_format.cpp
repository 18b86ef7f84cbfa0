/*
 * Turns format codes into display names, and a path's extension into a format code or save-type
 * entry through one shared table lookup.
 */
#include "formats/image_format.h"

#include <strings.h>

namespace {
struct SaveType {
    const char* extension;
    int typeEntry;
    int format;
};
// The save-type table, tried in order.
constexpr SaveType kSaveTypes[] = {
    {".jpg", 1, Jpeg}, {".bmp", 2, WindowsBmp}, {".dib", 2, WindowsBmp}, {".gif", 4, Gif}, {".tga", 5, Targa},
};

const SaveType* saveTypeOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    std::string::size_type dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: in "/a.b/pic" the dot is at 2, the slash
    // at 4, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    // Case is ignored but the whole ending must match: ".JPG" is found, ".jpeg" is not.
    for (const SaveType& t : kSaveTypes)
        if (strcasecmp(path.c_str() + dot, t.extension) == 0)
            return &t;
    return nullptr;
}
}  // namespace

const char* formatDisplayName(int format) {
    switch (format) {
    case WindowsBmp: return "Windows BMP";
    case Os2Bmp: return "OS/2 BMP";
    case Gif: return "GIF";
    case Jpeg: return "JPEG";
    case Targa: return "Targa";
    default: return "";
    }
}

int formatForExtension(const std::string& path) {
    const SaveType* t = saveTypeOf(path);
    return t ? t->format : NoFormat;
}

int saveTypeForExtension(const std::string& path) {
    const SaveType* t = saveTypeOf(path);
    // Table entries start at 1, so 0 can mean no match.
    return t ? t->typeEntry : 0;
}
