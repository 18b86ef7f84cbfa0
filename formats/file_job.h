#pragma once
// One read or write of a file: its name, where the bytes come from or go to, what is
// running, the size identification found, the readers' row buffer and what the codec keeps
// for its abort routine. The dispatcher owns it for the length of a load, save or probe and
// hands it to the codec; the image itself carries none of it.

#include <cstdint>
#include <span>
#include <string>

#include "core/dibimage.h"
#include "formats/byte_source.h"
#include "formats/color_box.h"
#include "platform/block.h"
#include "platform/file.h"

enum class IoState : std::uint16_t { Idle = 0, Loading = 1, Saving = 2 };

// What a codec keeps of its read or write in progress, so that its abort routine can undo it.
class CodecRun {
public:
    virtual ~CodecRun() = default;
};

struct FileJob {
    explicit FileJob(std::string name) : fileName(std::move(name)) {}
    // Reads the bytes instead of the named file; the name is what the messages show.
    FileJob(std::string name, std::span<const std::uint8_t> bytes) : fileName(std::move(name)), in(bytes) {}
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;

    bool OpenForReading() { return in.open(fileName); }

    bool AllocRowBuffer(int width, bool trueColor) {
        rowBuffer_.Free();
        rowBuffer_ = Block::Allocate(strideFor(width > 1 ? width : 1, trueColor ? 24 : 8));
        return bool(rowBuffer_);
    }
    void FreeRowBuffer() { rowBuffer_.Free(); }
    std::uint8_t* RowBuffer() { return rowBuffer_.data(); }

    std::string fileName;
    ByteSource in;   // reading
    FileHandle out;  // writing: the file the save writes
    IoState state = IoState::Idle;
    int probedWidth = 0, probedHeight = 0;
    // The flavour a probe found where identification answers one code for two (OS/2 bitmaps).
    int probedFlavor = 0;
    // The test took a file too short for its header only for the reader to refuse it: it is
    // no picture to list.
    bool probedTooShort = false;
    // The caller drops the image once it is written: a writer may give the memory of the rows
    // it has written back to the system, so that the picture and the encoder's own copy of it
    // are not both held.
    bool dropWrittenRows = false;
    // Files of several pages (TIFF): the page a read takes (from 0), and the pages the probe
    // or the read found (0 for a format without pages).
    int page = 0;
    int pageCount = 0;
    // The nclx colour box of a HEIF or AVIF file, set by the reader.
    ColorBox colorBox;
    // Set by the codec for the length of its read or write.
    CodecRun* codecRun = nullptr;
    // While the dispatcher runs the job: the image it reads or writes, and the job that was
    // running when it started (a read pumps events, which may start another).
    const DIBImage* image = nullptr;
    FileJob* runningBefore = nullptr;

private:
    Block rowBuffer_;
};
