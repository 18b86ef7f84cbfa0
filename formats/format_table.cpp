/*
 * Keeps one constant table with a row per format and answers lookups by walking it from the top,
 * so the first matching row wins. Extension lookups share one helper that returns the row, from
 * which callers take either the format code or the dialog entry. The dialogs' lists are built from
 * the same rows, reordered by each row's entry number.
 */
#include "formats/format_table.h"

#include <algorithm>
#include <strings.h>

#include "formats/readers.h"

namespace {
// Identification tries JPEG, GIF, PNG, WebP, Targa, then bitmap (the Targa test is the
// weakest, so the signatures come first); an OS/2 bitmap is found as a bitmap.
constexpr FormatRow kFormats[] = {
    {Jpeg, "JPEG", "JPEG", {"jpeg", "jpg"}, {".jpg", nullptr}, 1, "JPEG (*.jpg)", "JPEG (*.jpg)", "*.jpg", "*.jpg;*.jpeg;*.jpe;*.jfif", ".jpg",
     probeJpeg, readJpeg, writeJpeg, abortJpeg},
    {Gif, "GIF", "GIF", {"gif", nullptr}, {".gif", nullptr}, 4, "GIF 87a/89a (*.gif)", "GIF 87a (*.gif)", "*.gif",
     "*.gif", ".gif", probeGif, readGif, writeGif, abortGif},
    {Png, "PNG", "PNG", {"png", nullptr}, {".png", nullptr}, 6, "PNG (*.png)", "PNG (*.png)", "*.png", "*.png", ".png",
     probePng, readPng, writePng, abortPng},
    {WebP, "WebP", "WebP", {"webp", nullptr}, {".webp", nullptr}, 7, "WebP (*.webp)", "WebP (*.webp)", "*.webp",
     "*.webp", ".webp", probeWebP, readWebP, writeWebP, abortWebP},
    {Targa, "Targa", "TGA", {"tga", nullptr}, {".tga", nullptr}, 5, "TARGA (*.tga)", "TARGA (*.tga)", "*.tga",
     "*.tga", ".tga", probeTarga, readTarga, writeTarga, abortTarga},
    {WindowsBmp, "Windows BMP", "Windows BMP", {"bmp", nullptr}, {".bmp", ".dib"}, 2, "Windows (*.bmp,*.dib)",
     "Windows (*.bmp,*.dib)", "*.bmp;*.dib", "*.bmp;*.dib", ".bmp", probeBitmap, readBmp, writeBmp, abortBmp},
    {Os2Bmp, "OS/2 BMP", "OS/2 BMP", {"os2", nullptr}, {nullptr, nullptr}, 3, "OS/2 (*.bmp,*.dib)",
     "OS/2 (*.bmp,*.dib)", "*.bmp;*.dib", "*.bmp;*.dib", ".bmp", nullptr, nullptr, writeBmp, abortBmp},
};

// The last dot counts, and it must come after the last slash: in "dir.v2/photo" the dot at 3
// precedes the slash at 6, so there is no extension.
const FormatRow* rowForExtension(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    std::string::size_type dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    // The table's extensions include the dot, so the comparison starts at the dot. The OS/2 row
    // has none, so ".bmp" gives Windows BMP.
    for (const FormatRow& row : kFormats)
        for (const char* extension : row.extensions)
            if (extension && strcasecmp(path.c_str() + dot, extension) == 0)
                return &row;
    return nullptr;
}

// The entry numbers must run from 1 to the row count without gaps or repeats, since each is used
// as an index: GIF, second in the table with entry 4, lands at index 3.
std::vector<FileType> dialogTypes(bool forSaving) {
    std::vector<FileType> types(std::size(kFormats));
    for (const FormatRow& row : kFormats)
        types[std::size_t(row.dialogEntry - 1)] =
            FileType{forSaving ? row.saveDescription : row.openDescription, forSaving ? row.pattern : row.openPattern,
                     row.dialogExtension, row.code};
    return types;
}
}  // namespace

std::span<const FormatRow> formatRows() { return kFormats; }

const FormatRow* formatRow(int format) {
    for (const FormatRow& row : kFormats)
        if (row.code == format)
            return &row;
    return nullptr;
}

const char* formatDisplayName(int format) {
    const FormatRow* row = formatRow(format);
    return row ? row->displayName : "";
}

int formatForExtension(const std::string& path) {
    const FormatRow* row = rowForExtension(path);
    return row ? row->code : NoFormat;
}

// Entries start at 1, which leaves 0 free to mean no match.
int saveTypeForExtension(const std::string& path) {
    const FormatRow* row = rowForExtension(path);
    return row ? row->dialogEntry : 0;
}

// Unlike extensions, type names must match in case: "jpg" is found, "JPG" is not.
int formatForTypeName(const std::string& name) {
    for (const FormatRow& row : kFormats)
        for (const char* typeName : row.typeNames)
            if (typeName && name == typeName)
                return row.code;
    return NoFormat;
}

// Built on the first call and kept, so the returned reference stays valid afterwards.
const std::vector<FileType>& openFileTypes() {
    static const std::vector<FileType> types = dialogTypes(false);
    return types;
}

const std::vector<FileType>& saveFileTypes() {
    static const std::vector<FileType> types = dialogTypes(true);
    return types;
}
