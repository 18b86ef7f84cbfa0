#pragma once
// Every file format the program knows, one row each: its code, its names, its extensions,
// its MIME types, its entries in the file dialogs and its codec. Identification, loading,
// saving, --info, --convert, the usage, the contact sheet and the dialogs all walk it; the
// desktop entry and the README are checked against it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/dibimage.h"
#include "formats/engine.h"
#include "formats/file_job.h"
#include "formats/image_format.h"

// What an identification test says of a file. A test that wants the size (wantSize) puts it
// in job.probedWidth and job.probedHeight, where finding it costs more than the test itself.
enum class ProbeAnswer : std::uint8_t { No, Yes, CannotOpen };
using ProbeTest = ProbeAnswer (*)(Engine& engine, FileJob& job, bool wantSize);
// A reader opens job.in itself and builds the image block; a writer gets job.out open and
// closes it. Each reports its own failures and returns false.
using Codec = bool (*)(Engine& engine, FileJob& job, DIBImage& image);
// Undoes a read or write cancelled through reportProgress; job.state tells which was running.
using AbortCodec = void (*)(Engine& engine, FileJob& job, DIBImage& image);

// What a codec file gives the table.
struct FormatCodec {
    ProbeTest probe = nullptr;  // nullptr: identification finds the format through another row
    Codec read = nullptr;       // nullptr: files of this format load through another row
    Codec write = nullptr;
    AbortCodec abort = nullptr;
    // nullptr: the codec writes whenever it has a writer; else asked once, when the save
    // dialog's list is first made (an encoder the system's library may lack).
    bool (*canWrite)() = nullptr;
};

// One codec a file, each defined at the end of its file.
extern const FormatCodec jpegCodec;
extern const FormatCodec gifCodec;
extern const FormatCodec pngCodec;
extern const FormatCodec webpCodec;
extern const FormatCodec tiffCodec;
extern const FormatCodec heicCodec;
extern const FormatCodec avifCodec;
extern const FormatCodec jxlCodec;
extern const FormatCodec targaCodec;
extern const FormatCodec bitmapCodec;
extern const FormatCodec os2BitmapCodec;

// One entry of the dialogs' type lists.
struct FileType {
    const char* description;
    const char* pattern;    // "*.bmp;*.dib"
    const char* extension;  // put into the name box when the type is chosen
    int format;             // the format a save of this type writes
};

struct FormatRow {
    int code = NoFormat;
    const char* displayName = nullptr;   // --info and the contact sheet
    const char* questionName = nullptr;  // the save question
    // --type (the first is the one the usage lists) and the save-type table; nullptr where
    // there are fewer.
    std::array<const char*, 2> typeNames{};
    std::array<const char*, 2> extensions{};
    std::array<const char*, 3> mimeTypes{};  // the desktop entry opens files of these types
    int dialogEntry = 0;                     // 1-based entry of both dialogs' type lists
    const char* openDescription = nullptr;
    const char* saveDescription = nullptr;
    const char* pattern = nullptr;
    const char* openPattern = nullptr;  // the open dialog also lists the other names files of the kind go by
    const char* dialogExtension = nullptr;
    // The Multiple File Open dialog's entry, whose listing takes one pattern; nullptr: the
    // format has none there.
    const char* pickerDescription = nullptr;
    const char* pickerPattern = nullptr;
    const FormatCodec* codec = nullptr;
};

// The rows in the order identification tries them.
std::span<const FormatRow> formatRows();
// The rows in the order the program lists formats: that of the dialogs' type lists.
std::vector<const FormatRow*> formatRowsAsListed();
// The row of a format code, or nullptr.
const FormatRow* formatRow(int format);

// The row's display name ("Windows BMP", "JPEG"), or "" for a code without a row.
const char* formatDisplayName(int format);
// The save-type table: a file name's extension (compared without regard to case) to a
// format; NoFormat when the extension is not in the table.
int formatForExtension(const std::string& path);
// The entry of the save dialog's type list (from 1) for an extension, or 0 (also when the
// format cannot be written here).
int saveTypeForExtension(const std::string& path);
// Whether a save to the format can use a JPEG's own coded data (a lossless turn, JPEG XL's
// recompression); NoFormat, a type not yet known, counts as one that can.
bool savesFromJpegData(int format);
// The format of a --type name ("jpeg", "jpg", "tga"), or NoFormat.
int formatForTypeName(const std::string& name);
// The usage's list of --type names, as listed: "jpeg|bmp|os2|...".
std::string typeNameList();
// Every MIME type of the rows, as listed; the desktop entry offers these.
std::vector<std::string> formatMimeTypes();
// The entries of the open and save dialogs' type lists (index 0 is entry 1).
const std::vector<FileType>& openFileTypes();
// The open dialog's list: "All pictures" (every name the rows read, no extension of its own)
// and then the rows'.
const std::vector<FileType>& openDialogTypes();
const std::vector<FileType>& saveFileTypes();
