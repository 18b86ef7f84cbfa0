#pragma once
// What a reader may allocate for the picture a file declares. A file far too small for its
// picture is refused as damaged before its block is taken, and no block is taken that needs
// more memory than the system has available: a few hostile bytes never cost gigabytes.

#include <cstdint>
#include <string>

// Pictures whose block stays under this are read as the file says, however short the file:
// a truncated small picture costs little and its rows are worth keeping.
inline constexpr std::uint64_t kShortFileFloor = std::uint64_t(64) << 20;

// Bytes of the image block for the picture (rows padded as the image stores them).
std::uint64_t pictureBlockBytes(int width, int height, int bitsPerPixel);

// MemAvailable of /proc/meminfo, or half the physical memory where that cannot be read.
std::uint64_t availableMemory();
// Tests stand in a figure for the system's; 0 goes back to asking the system.
void setAvailableMemoryForTests(std::uint64_t bytes);

// Sides beyond what an image holds (32767 pixels) are refused by name, whatever the memory.
bool sidesTooLarge(std::int64_t width, std::int64_t height);
// "NAME is too large: at most 32767 pixels a side".
void reportTooLarge(const std::string& path);

// True when a block of this size fits the memory available.
bool blockFitsMemory(std::uint64_t blockBytes);

// True when the file holds fewer bytes than the least its picture needs and the picture is
// large enough for that to matter.
inline bool fileCannotHoldPicture(std::uint64_t fileBytes, std::uint64_t leastBytes, std::uint64_t blockBytes) {
    return fileBytes < leastBytes && blockBytes > kShortFileFloor;
}
