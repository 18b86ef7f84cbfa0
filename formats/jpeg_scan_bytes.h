#pragma once
// How much of a JPEG file is picture data: the bytes of its scans' entropy-coded segments,
// without the tables, comments and application blocks between them or anything after the end
// of the picture. Only these can hold blocks, so only these count against the picture the
// frame header declares.

#include <cstdint>

class ByteSource;

// The entropy-coded bytes from the source's start to the end-of-picture marker (or the end of
// the data), counted no further than enough: the caller needs to know only whether the file
// reaches that figure, and a large real file is not read through for it.
std::uint64_t jpegScanBytes(ByteSource& in, std::uint64_t enough);
