/*
 * Keeps one constant row per picture format and answers lookups from those rows: by format code,
 * file extension or type name. The rows stand in the order identification tries them, while each
 * row's dialogEntry gives its place in the lists shown to the user, so the two orders can change
 * independently. formatRowsAsListed turns the first order into the second, and the dialog lists,
 * type names and MIME types are built from its result. The table is checked when it is compiled
 * and never changes; the dialog lists are built on first use and kept until the program ends.
 */
#include "formats/format_table.h"

#include <algorithm>
#include <strings.h>

namespace {
// Identification tries JPEG, GIF, PNG, WebP, TIFF, HEIF, AVIF, JPEG XL, Targa, then bitmap (the Targa test is the
// weakest, so the signatures come first); an OS/2 bitmap is found as a bitmap.
constexpr FormatRow kFormats[] = {
    {.code = Jpeg,
     .displayName = "JPEG",
     .questionName = "JPEG",
     .typeNames = {"jpeg", "jpg"},
     .extensions = {".jpg"},
     .mimeTypes = {"image/jpeg"},
     .dialogEntry = 1,
     .openDescription = "JPEG (*.jpg)",
     .saveDescription = "JPEG (*.jpg)",
     .pattern = "*.jpg",
     .openPattern = "*.jpg;*.jpeg;*.jpe;*.jfif",
     .dialogExtension = ".jpg",
     .pickerDescription = "JPEG (*.jpg)",
     .pickerPattern = "*.jpg",
     .codec = &jpegCodec},
    {.code = Gif,
     .displayName = "GIF",
     .questionName = "GIF",
     .typeNames = {"gif"},
     .extensions = {".gif"},
     .mimeTypes = {"image/gif"},
     .dialogEntry = 4,
     .openDescription = "GIF 87a/89a (*.gif)",
     .saveDescription = "GIF 87a (*.gif)",
     .pattern = "*.gif",
     .openPattern = "*.gif",
     .dialogExtension = ".gif",
     .pickerDescription = "GIF 87a/89a (*.gif)",
     .pickerPattern = "*.gif",
     .codec = &gifCodec},
    {.code = Png,
     .displayName = "PNG",
     .questionName = "PNG",
     .typeNames = {"png"},
     .extensions = {".png"},
     .mimeTypes = {"image/png"},
     .dialogEntry = 6,
     .openDescription = "PNG (*.png)",
     .saveDescription = "PNG (*.png)",
     .pattern = "*.png",
     .openPattern = "*.png",
     .dialogExtension = ".png",
     .codec = &pngCodec},
    {.code = WebP,
     .displayName = "WebP",
     .questionName = "WebP",
     .typeNames = {"webp"},
     .extensions = {".webp"},
     .mimeTypes = {"image/webp"},
     .dialogEntry = 7,
     .openDescription = "WebP (*.webp)",
     .saveDescription = "WebP (*.webp)",
     .pattern = "*.webp",
     .openPattern = "*.webp",
     .dialogExtension = ".webp",
     .codec = &webpCodec},
    {.code = Tiff,
     .displayName = "TIFF",
     .questionName = "TIFF",
     .typeNames = {"tiff", "tif"},
     .extensions = {".tif", ".tiff"},
     .mimeTypes = {"image/tiff"},
     .dialogEntry = 8,
     .openDescription = "TIFF (*.tif,*.tiff)",
     .saveDescription = "TIFF (*.tif,*.tiff)",
     .pattern = "*.tif;*.tiff",
     .openPattern = "*.tif;*.tiff",
     .dialogExtension = ".tif",
     .codec = &tiffCodec},
    {.code = Heif,
     .displayName = "HEIF",
     .questionName = "HEIC",
     .typeNames = {"heic", "heif"},
     .extensions = {".heic", ".heif"},
     .mimeTypes = {"image/heic", "image/heif"},
     .dialogEntry = 9,
     .openDescription = "HEIF (*.heic,*.heif)",
     .saveDescription = "HEIC (*.heic,*.heif)",
     .pattern = "*.heic;*.heif",
     .openPattern = "*.heic;*.heif;*.hif",
     .dialogExtension = ".heic",
     .codec = &heicCodec},
    {.code = Avif,
     .displayName = "AVIF",
     .questionName = "AVIF",
     .typeNames = {"avif"},
     .extensions = {".avif"},
     .mimeTypes = {"image/avif"},
     .dialogEntry = 10,
     .openDescription = "AVIF (*.avif)",
     .saveDescription = "AVIF (*.avif)",
     .pattern = "*.avif",
     .openPattern = "*.avif",
     .dialogExtension = ".avif",
     .codec = &avifCodec},
    {.code = Jxl,
     .displayName = "JPEG XL",
     .questionName = "JPEG XL",
     .typeNames = {"jxl"},
     .extensions = {".jxl"},
     .mimeTypes = {"image/jxl"},
     .dialogEntry = 11,
     .openDescription = "JPEG XL (*.jxl)",
     .saveDescription = "JPEG XL (*.jxl)",
     .pattern = "*.jxl",
     .openPattern = "*.jxl",
     .dialogExtension = ".jxl",
     .codec = &jxlCodec},
    {.code = Targa,
     .displayName = "Targa",
     .questionName = "TGA",
     .typeNames = {"tga"},
     .extensions = {".tga"},
     .mimeTypes = {"image/x-tga", "image/x-targa"},
     .dialogEntry = 5,
     .openDescription = "TARGA (*.tga)",
     .saveDescription = "TARGA (*.tga)",
     .pattern = "*.tga",
     .openPattern = "*.tga",
     .dialogExtension = ".tga",
     .pickerDescription = "TARGA (*.tga)",
     .pickerPattern = "*.tga",
     .codec = &targaCodec},
    {.code = WindowsBmp,
     .displayName = "Windows BMP",
     .questionName = "Windows BMP",
     .typeNames = {"bmp"},
     .extensions = {".bmp", ".dib"},
     .mimeTypes = {"image/bmp", "image/x-bmp", "image/x-ms-bmp"},
     .dialogEntry = 2,
     .openDescription = "Windows (*.bmp,*.dib)",
     .saveDescription = "Windows (*.bmp,*.dib)",
     .pattern = "*.bmp;*.dib",
     .openPattern = "*.bmp;*.dib",
     .dialogExtension = ".bmp",
     .pickerDescription = "Windows (*.bmp)",
     .pickerPattern = "*.bmp",
     .codec = &bitmapCodec},
    // Files of the same extensions and MIME types, read through the row above.
    {.code = Os2Bmp,
     .displayName = "OS/2 BMP",
     .questionName = "OS/2 BMP",
     .typeNames = {"os2"},
     .dialogEntry = 3,
     .openDescription = "OS/2 (*.bmp,*.dib)",
     .saveDescription = "OS/2 (*.bmp,*.dib)",
     .pattern = "*.bmp;*.dib",
     .openPattern = "*.bmp;*.dib",
     .dialogExtension = ".bmp",
     .pickerDescription = "OS/2 (*.bmp)",
     .pickerPattern = "*.bmp",
     .codec = &os2BitmapCodec},
};

// Each code names one row, every row has a name and a --type name, and the dialog entries
// run from 1 without a gap.
constexpr bool rowsAreDistinct() {
    // Each row is checked by itself, then against the rows before it, which compares every pair
    // once.
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        const FormatRow& row = kFormats[i];
        // typeNameList makes a string from typeNames[0] without a null test, so a row without one
        // must not get through. NoFormat and CannotOpen are answers that mean no row, so no row
        // may carry them.
        if (row.code == NoFormat || row.code == CannotOpen || !row.displayName || !row.typeNames[0] ||
            row.dialogEntry < 1 || row.dialogEntry > int(std::size(kFormats)))
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kFormats[j].code == row.code || kFormats[j].dialogEntry == row.dialogEntry)
                return false;
    }
    // Eleven different entries, all between 1 and 11, must use every number, so no separate test
    // for gaps is needed.
    return true;
}
// formatRowsAsListed depends on this: an entry out of range would write outside its vector, and a
// gap would leave a null pointer that its callers follow.
static_assert(rowsAreDistinct());

// Finds the row by the text from the last dot on, ignoring case: "/a/PHOTO.PNG" gives the PNG row.
// The OS/2 row lists no extensions, so ".bmp" finds the Windows row.
const FormatRow* rowForExtension(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    std::string::size_type dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/my.pics/photo" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    // Rows with fewer extensions than the array holds have null in the rest, hence the test before
    // comparing.
    for (const FormatRow& row : kFormats)
        for (const char* extension : row.extensions)
            if (extension && strcasecmp(path.c_str() + dot, extension) == 0)
                return &row;
    return nullptr;
}

std::vector<FileType> dialogTypes(bool forSaving) {
    std::vector<FileType> types;
    for (const FormatRow* row : formatRowsAsListed()) {
        // A codec without a canWrite function counts as able to write. Leaving out a row moves the
        // later ones up, so a position in the save list need not equal dialogEntry: without PNG,
        // WebP goes from 7 to 6.
        if (forSaving && row->codec->canWrite && !row->codec->canWrite())
            continue;
        types.push_back(FileType{forSaving ? row->saveDescription : row->openDescription,
                                 forSaving ? row->pattern : row->openPattern, row->dialogExtension, row->code});
    }
    return types;
}
}  // namespace

std::span<const FormatRow> formatRows() { return kFormats; }

// Puts each row at dialogEntry - 1: JPEG with entry 1 goes to slot 0, Targa with entry 5 to slot
// 4. The pointers lead into the constant table, so they stay valid and the caller frees nothing.
std::vector<const FormatRow*> formatRowsAsListed() {
    std::vector<const FormatRow*> rows(std::size(kFormats));
    for (const FormatRow& row : kFormats)
        rows[std::size_t(row.dialogEntry - 1)] = &row;
    return rows;
}

// Null for a code without a row, such as NoFormat, so callers must test the result.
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

// Gives the 1-based position in the save list, found by searching because that list may be shorter
// than the table. 0 means an unknown extension or a format that cannot be written; saveAsCommand
// then keeps the type chosen in the dialog.
int saveTypeForExtension(const std::string& path) {
    const FormatRow* row = rowForExtension(path);
    const std::vector<FileType>& types = saveFileTypes();
    for (std::size_t i = 0; row && i < types.size(); ++i)
        if (types[i].format == row->code)
            return int(i) + 1;
    return 0;
}

// NoFormat, which the name and extension lookups return when nothing matches, also answers true.
bool savesFromJpegData(int format) { return format == Jpeg || format == Jxl || format == NoFormat; }

// Unlike extensions, type names must match in case: "jpg" gives Jpeg, "JPG" gives NoFormat. "os2"
// reaches the OS/2 row, which no extension does.
int formatForTypeName(const std::string& name) {
    for (const FormatRow& row : kFormats)
        for (const char* typeName : row.typeNames)
            if (typeName && name == typeName)
                return row.code;
    return NoFormat;
}

// Takes only the first name of each row, in dialog order: "jpeg|bmp|os2|gif|tga" and so on.
std::string typeNameList() {
    std::string list;
    for (const FormatRow* row : formatRowsAsListed())
        list += (list.empty() ? "" : "|") + std::string(row->typeNames[0]);
    return list;
}

// The OS/2 row has no MIME types of its own, so the bitmap types appear once.
std::vector<std::string> formatMimeTypes() {
    std::vector<std::string> types;
    for (const FormatRow* row : formatRowsAsListed())
        for (const char* type : row->mimeTypes)
            if (type)
                types.emplace_back(type);
    return types;
}

const std::vector<FileType>& openFileTypes() {
    static const std::vector<FileType> types = dialogTypes(false);
    return types;
}

// The open list with an entry for all pictures in front, so each format stands one place later
// than in openFileTypes: JPEG is 2 here. The first entry's empty extension makes openCommand start
// with an empty name box.
const std::vector<FileType>& openDialogTypes() {
    // Joins the patterns with semicolons, beginning "*.jpg;*.jpeg;*.jpe;*.jfif;*.bmp". The text is
    // static because the first entry is made from its c_str(), and it must be ready before the
    // description that contains it.
    static const std::string pattern = [] {
        std::string all;
        for (const FileType& type : openFileTypes())
            all += (all.empty() ? "" : ";") + std::string(type.pattern);
        return all;
    }();
    static const std::string description = "All pictures (" + pattern + ")";
    static const std::vector<FileType> types = [] {
        std::vector<FileType> list = {FileType{description.c_str(), pattern.c_str(), "", NoFormat}};
        list.insert(list.end(), openFileTypes().begin(), openFileTypes().end());
        return list;
    }();
    return types;
}

// The codecs are asked whether they can write only on the first call; the answer then holds for
// the whole run, which keeps the positions from saveTypeForExtension steady.
const std::vector<FileType>& saveFileTypes() {
    static const std::vector<FileType> types = dialogTypes(true);
    return types;
}
