#pragma once
// File format codes, as kept in an image's format field.

enum ImageFormat : int {
    NoFormat = 0,
    WindowsBmp = 1,
    Os2Bmp = 2,
    Gif = 3,
    Jpeg = 4,
    Targa = 5,
    CannotOpen = 6,  // identification only: the file could not be opened
    Png = 7,
    WebP = 8,
    Tiff = 9,
    Heif = 10,
    Avif = 11,
    Jxl = 12,
};
