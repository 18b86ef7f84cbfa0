#pragma once
// Every file format the program knows, one row each: its code, its names, its extensions,
// its entries in the file dialogs and its identification test, reader, writer and abort
// routine. Identification, loading, saving, --info, --convert and the dialogs all walk it.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/dibimage.h"
#include "formats/engine.h"
#include "formats/file_job.h"
#include "formats/image_format.h"

// 0, the format, or CannotOpen; wantSize asks the test to find the picture's size as well
// (into job.probedWidth and job.probedHeight) where that costs more than the test itself.
using ProbeTest = int (*)(Engine& engine, FileJob& job, bool wantSize);
using Codec = bool (*)(Engine& engine, FileJob& job, DIBImage& image);
using AbortCodec = void (*)(Engine& engine, FileJob& job, DIBImage& image);

// One entry of the dialogs' type lists.
struct FileType {
    const char* description;
    const char* pattern;    // "*.bmp;*.dib"
    const char* extension;  // put into the name box when the type is chosen
    int format;             // the format a save of this type writes
};

struct FormatRow {
    int code;
    const char* displayName;   // --info
    const char* questionName;  // the save question
    std::array<const char*, 2> typeNames;   // --type; nullptr where there are fewer
    std::array<const char*, 2> extensions;  // the save-type table; nullptr where there are fewer
    int dialogEntry;                        // 1-based entry of both dialogs' type lists
    const char* openDescription;
    const char* saveDescription;
    const char* pattern;
    const char* openPattern;  // the open dialog also lists the other names files of the kind go by
    const char* dialogExtension;
    ProbeTest probe;  // nullptr: identification finds the format through another row
    Codec read;       // nullptr: files of this format load through another row
    Codec write;
    AbortCodec abort;
};

// The rows in the order identification tries them.
std::span<const FormatRow> formatRows();
// The row of a format code, or nullptr.
const FormatRow* formatRow(int format);

// "Windows BMP", "OS/2 BMP", "GIF", "JPEG", "Targa", "PNG", "WebP"; "" for other codes.
const char* formatDisplayName(int format);
// The save-type table: a file name's extension (compared without regard to case) to a
// format; NoFormat when the extension is not in the table.
int formatForExtension(const std::string& path);
// The entry of the save dialog's type list (1..7) for an extension, or 0.
int saveTypeForExtension(const std::string& path);
// The format of a --type name ("jpeg", "jpg", "bmp", "os2", "gif", "tga", "png", "webp"), or NoFormat.
int formatForTypeName(const std::string& name);
// Entries 1 to 7 of the open and save dialogs (index 0 is entry 1).
const std::vector<FileType>& openFileTypes();
const std::vector<FileType>& saveFileTypes();
