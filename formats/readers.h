#pragma once
// The readers, writers and identification tests behind the format table. A reader opens
// job.in itself and builds the image block; a writer gets job.out open and closes it. Each
// reports its own failures and returns false. The abort routines undo a read or write
// cancelled through reportProgress; job.state tells which of the two was running.

#include "core/dibimage.h"
#include "formats/file_job.h"
#include "formats/engine.h"

int probeBitmap(Engine& engine, FileJob& job, bool wantSize);
bool readBmp(Engine& engine, FileJob& job, DIBImage& image);
bool writeBmp(Engine& engine, FileJob& job, DIBImage& image);
void abortBmp(Engine& engine, FileJob& job, DIBImage& image);

int probeGif(Engine& engine, FileJob& job, bool wantSize);
bool readGif(Engine& engine, FileJob& job, DIBImage& image);
bool writeGif(Engine& engine, FileJob& job, DIBImage& image);
void abortGif(Engine& engine, FileJob& job, DIBImage& image);

int probeTarga(Engine& engine, FileJob& job, bool wantSize);
bool readTarga(Engine& engine, FileJob& job, DIBImage& image);
bool writeTarga(Engine& engine, FileJob& job, DIBImage& image);
void abortTarga(Engine& engine, FileJob& job, DIBImage& image);

// Without wantSize only the signature is checked; with it the header is read by the codec.
int probeJpeg(Engine& engine, FileJob& job, bool wantSize);
bool readJpeg(Engine& engine, FileJob& job, DIBImage& image);
bool writeJpeg(Engine& engine, FileJob& job, DIBImage& image);
void abortJpeg(Engine& engine, FileJob& job, DIBImage& image);

// Transparent pixels are laid on the background colour; 16-bit samples are rounded to 8 bits.
int probePng(Engine& engine, FileJob& job, bool wantSize);
bool readPng(Engine& engine, FileJob& job, DIBImage& image);
bool writePng(Engine& engine, FileJob& job, DIBImage& image);
void abortPng(Engine& engine, FileJob& job, DIBImage& image);

// Lossy and lossless files are read; images are written lossless.
int probeWebP(Engine& engine, FileJob& job, bool wantSize);
bool readWebP(Engine& engine, FileJob& job, DIBImage& image);
bool writeWebP(Engine& engine, FileJob& job, DIBImage& image);
void abortWebP(Engine& engine, FileJob& job, DIBImage& image);
