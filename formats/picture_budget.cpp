/*
 * Sizes a picture's block and weighs it against the memory at hand, before anything is allocated.
 * The test figure is asked first, then /proc/meminfo, then sysconf; 0 means unknown and lets every
 * block pass.
 */
#include "formats/picture_budget.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

#include "core/dibimage.h"
#include "services/messages.h"

namespace {
std::atomic<std::uint64_t> memoryForTests{0};
}

std::uint64_t pictureBlockBytes(int width, int height, int bitsPerPixel) {
    // Sides of zero or less give 0, which blockFitsMemory accepts.
    if (width <= 0 || height <= 0)
        return 0;
    return strideFor(width, bitsPerPixel) * std::uint64_t(height);
}

std::uint64_t availableMemory() {
    if (const std::uint64_t stand = memoryForTests.load())
        return stand;
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        unsigned long long kb = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1)
                break;
        std::fclose(f);
        // kb is still 0 when no line matched; the sysconf estimate then takes over.
        if (kb > 0)
            return std::uint64_t(kb) * 1024;
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, hence the sign tests. 2097152 pages of 4096 bytes are 8 GiB,
    // told as 4 GiB.
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) / 2 : 0;
}

void setAvailableMemoryForTests(std::uint64_t bytes) { memoryForTests.store(bytes); }

bool blockFitsMemory(std::uint64_t blockBytes) {
    const std::uint64_t available = availableMemory();
    // Nothing known about the system: let the allocation itself decide.
    return available == 0 || blockBytes <= available;
}

bool sidesTooLarge(std::int64_t width, std::int64_t height) { return width > kMaxSide || height > kMaxSide; }

void reportTooLarge(const std::string& path) {
    showWarning("%s is too large: at most %d pixels a side", path.c_str(), kMaxSide);
}
