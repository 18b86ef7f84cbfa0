#pragma once
// Identification of image files by content, and the load and save dispatchers.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/dibimage.h"
#include "formats/engine.h"
#include "formats/file_job.h"
#include "formats/format_table.h"

struct PictureSize {
    int width = 0;
    int height = 0;
};

// What identification found: the format (NoFormat when no test took the file, CannotOpen when
// it cannot be opened) and the picture's size where the header told it.
struct ProbeResult {
    int format = NoFormat;
    int width = 0;
    int height = 0;
    int flavor = NoFormat;  // the format whose name describes the file: Os2Bmp for an OS/2 bitmap
    int pages = 0;          // the pages of a file that has them (TIFF), else 0
    bool tooShort = false;  // too short for any header: taken by the last test only so a read can say so
};

// The format of the job's file, the tests tried in the table's order; NoFormat or CannotOpen.
int probeFormat(Engine& engine, FileJob& job);
// As probeFormat, with the size as well.
ProbeResult probeFormatAndSize(Engine& engine, const std::string& path);
ProbeResult probeBytes(Engine& engine, std::span<const std::uint8_t> bytes, const std::string& name);

// Reads the file into the image. False on failure (the user has been told why). stored, when
// given, receives the picture's size in the file, before any resize on load.
bool loadFile(Engine& engine, DIBImage& image, const std::string& path, PictureSize* stored = nullptr);
// As loadFile, reading the given page (from 0) of a file of several pages; pages, when given,
// gets how many the file has (1 for a format without pages).
bool loadFilePage(Engine& engine, DIBImage& image, const std::string& path, int page, int* pages,
                  PictureSize* stored = nullptr);
// As loadFile, reading the bytes; the name is what the messages show.
bool loadBytes(Engine& engine, DIBImage& image, std::span<const std::uint8_t> bytes, const std::string& name);
// Writes the image in the format held in the image. The file is replaced only when the
// whole image was written; on failure the previous file stays as it was.
bool saveFile(Engine& engine, DIBImage& image, const std::string& path);
// As saveFile, for a caller that has no more use for the image: its memory may be given back
// while it is written, and it is empty afterwards.
bool saveFileDroppingImage(Engine& engine, DIBImage& image, const std::string& path);

// A save whose data is complete and on the disk but that no name points at yet: the file it
// replaces is as it was. A run that names its files in its own order names it later, perhaps
// on another thread; dropping it (or its end) leaves no trace of it.
class WrittenFile {
public:
    WrittenFile() = default;
    ~WrittenFile();
    WrittenFile(const WrittenFile&) = delete;
    WrittenFile& operator=(const WrittenFile&) = delete;

    // Writes the image in its format as path's new content, held here; false on failure (the
    // user has been told why). A device or a pipe is written in place and needs no name.
    bool write(Engine& engine, DIBImage& image, const std::string& path, bool dropWrittenRows);
    // Gives the file its name and puts the folder's new entry on the disk: then the save is
    // done and durable. False, with a message, when the name could not be given.
    bool name();
    // Removes the file, without a message.
    void drop();

private:
    std::string path_, target_, tempPath_;
    int fd_ = -1;
    bool unnamed_ = false;
    int slot_ = -1;  // of the pending temporary files a signal handler removes
};

// As saveFileDroppingImage, leaving the file written for written.name().
bool saveFileUnnamed(Engine& engine, DIBImage& image, const std::string& path, WrittenFile& written);
// Writes the image to an open descriptor (standard output), in place; name is what the
// messages show.
bool saveToDescriptor(Engine& engine, DIBImage& image, int fd, const std::string& name);
// The temporary files the saves running now are writing, one slot each, "" where none: a
// signal handler may remove them (the texts stay valid and are changed only by saveFile).
inline constexpr int kPendingSaveSlots = 64;
const char* pendingSaveFile(int slot = 0);
// Stops the running read or write (the cancel routine).
void abortFileIo(Engine& engine, FileJob& job, DIBImage& image);
// Whether a load or a save of the image is running.
IoState fileIoState(const Engine& engine, const DIBImage& image);

// The largest size with the same proportions that fits the box (enlarging too).
void fitWithin(int width, int height, int boxWidth, int boxHeight, int& outWidth, int& outHeight);
