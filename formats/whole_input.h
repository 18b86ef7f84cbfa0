#pragma once
// The whole input of a reader whose library decodes from memory (libwebp, libjxl): bytes given
// to the job are used where they are, a file is read whole into a block of the reader's own.

#include <cstddef>
#include <cstdint>

#include "formats/byte_source.h"
#include "platform/block.h"

// Points data and size at the input; false, with nothing taken, when the file holds more than
// largest bytes or more than the memory available (a pipe's unknown size included).
bool takeWholeInput(ByteSource& in, std::uint64_t largest, Block& owned, const std::uint8_t*& data, std::size_t& size);
