#pragma once
// Identification of image files by content, and the load and save dispatchers.

#include <string>

#include "core/dibimage.h"
#include "formats/image_format.h"
#include "services/engine.h"

// The format of the file named by image.fileName: 0, 1, 3, 4, 5, or 6 when it cannot be opened.
int probeFormat(Engine& engine, DIBImage& image);
// As probeFormat for path, and fills image.probedWidth and image.probedHeight.
int probeFormatAndSize(Engine& engine, DIBImage& image, const std::string& path);

// Reads the file into the image. False on failure (the user has been told why).
bool loadFile(Engine& engine, DIBImage& image, const std::string& path);
// Writes the image in the format held in image.format. The file is replaced only when
// the whole image was written; on failure the previous file stays as it was.
bool saveFile(Engine& engine, DIBImage& image, const std::string& path);
// The temporary file a save is writing, or "" when none: a signal handler may remove it
// (the text stays valid and is changed only by saveFile).
const char* pendingSaveFile();
// Stops the running read or write of the image (the cancel routine).
void abortFileIo(Engine& engine, DIBImage& image);

// The largest size with the same proportions that fits the box (enlarging too).
void fitWithin(int width, int height, int boxWidth, int boxHeight, int& outWidth, int& outHeight);

// Per-format tests, in the order probeFormat tries them. Each returns 0, the format, or 6.
int probeJpegSignature(DIBImage& image);
int probeGif(DIBImage& image);
int probeTarga(Engine& engine, DIBImage& image);
int probeBitmap(DIBImage& image);
