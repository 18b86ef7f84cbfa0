#pragma once
// The packed bitmap that the clipboard carries for the device-independent form: the 40-byte
// header, NumColors x 4 bytes of colours and the pixel rows. Reading takes whatever another
// program put there, so every field is checked against the block before a byte is read.

#include <cstddef>
#include <cstdint>
#include <vector>

class DIBImage;

// The packed bitmap of an image; empty when out of memory.
std::vector<std::uint8_t> MakeClipboardDib(const DIBImage& image);

enum class DibReadResult { Ok, NotAnImage, NoMemory };

// Reads a packed bitmap (or a bitmap file, which has 14 more bytes in front) of 1, 4, 8, 24
// or 32 bits into an image of 8 or 24 bits. A block that is shorter than its header says, of
// sides beyond 32767, of more colours than its bits allow or of an unknown compression is not
// an image.
DibReadResult ReadClipboardDib(const std::uint8_t* data, std::size_t size, DIBImage& into);
