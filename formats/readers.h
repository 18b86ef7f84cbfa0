#pragma once
// The readers and writers behind the dispatchers. A reader opens image.fileName itself
// and builds the image block; a writer gets the file open in image.hFile and closes it.
// Each reports its own failures and returns false. The abort routines undo a read or
// write cancelled through reportProgress.

#include "core/dibimage.h"
#include "services/engine.h"

bool readBmp(Engine& engine, DIBImage& image);
bool writeBmp(Engine& engine, DIBImage& image);
void abortBmp(Engine& engine, DIBImage& image);

bool readGif(Engine& engine, DIBImage& image);
bool writeGif(Engine& engine, DIBImage& image);
void abortGif(Engine& engine, DIBImage& image);

bool readTarga(Engine& engine, DIBImage& image);
bool writeTarga(Engine& engine, DIBImage& image);
void abortTarga(Engine& engine, DIBImage& image);

bool readJpeg(Engine& engine, DIBImage& image);
bool writeJpeg(Engine& engine, DIBImage& image);
void abortJpegRead(Engine& engine, DIBImage& image);
void abortJpegWrite(Engine& engine, DIBImage& image);
// Reads the JPEG header only; fills probedWidth and probedHeight. 4 when it is a JPEG, else 0.
int probeJpegSize(DIBImage& image);
