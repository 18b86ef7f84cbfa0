#pragma once
// libtiff opened on the program's own byte source, or on a growing buffer for a save, with
// the library's memory limit set and its messages kept instead of printed: the first error
// is what the reader stands on when it decides what to tell the user.

#include <cstdint>
#include <memory>
#include <string>
#include <tiffio.h>
#include <vector>

#include "formats/byte_source.h"

struct TiffClose {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffClose>;

// What libtiff said while a file was open.
struct TiffMessages {
    std::string firstError;
    bool anyError = false;
};

// Bytes a save builds up before they go to the file (libtiff seeks back to link its
// directory, which a file being written beside its target need not allow).
struct TiffMemoryFile {
    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;
};

// The largest single block libtiff may take for one file: what the system has available,
// but never more than a gigabyte.
std::uint64_t tiffAllocationLimit();

// Opens the source for reading; nullptr when libtiff refuses it (messages says why). The
// source and messages must outlive the handle.
TiffHandle openTiffForReading(ByteSource& in, TiffMessages& messages);
// Opens a new file in memory for writing.
TiffHandle openTiffForWriting(TiffMemoryFile& file, TiffMessages& messages);
