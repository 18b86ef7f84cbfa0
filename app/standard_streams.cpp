/*
 * Collects what descriptor 0 delivers, in pieces of up to 64 KB, until end of input.
 */
#include "app/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

bool readStandardInput(std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply repeated.
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "vuzad-azi: cannot read %s: %s\n", kStandardInputName, std::strerror(errno));
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}
