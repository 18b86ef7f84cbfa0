#pragma once
// File format codes, as kept in an image's format field.

#include <string>

enum ImageFormat : int {
    NoFormat = 0,
    WindowsBmp = 1,
    Os2Bmp = 2,
    Gif = 3,
    Jpeg = 4,
    Targa = 5,
    CannotOpen = 6,  // identification only: the file could not be opened
};

// "Windows BMP", "OS/2 BMP", "GIF", "JPEG", "Targa"; "" for other codes.
const char* formatDisplayName(int format);

// The save-type table: a file name's extension (compared without regard to case)
// to a format; NoFormat when the extension is not in the table.
int formatForExtension(const std::string& path);
// The entry of the save dialog's type list (1..5) for an extension, or 0.
int saveTypeForExtension(const std::string& path);
