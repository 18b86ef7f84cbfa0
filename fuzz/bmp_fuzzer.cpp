// Any input given to the bitmap reader: it must end in a message or an image, never in a
// crash or a read outside a buffer. The first byte picks the reading options.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int options = 0;
    options = size > 0 ? data[size - 1] : 0;
    loadFuzzInput(data, size, [](ProgramState& p) {
        p.settings.setNeedQuantizeRead(options & 1);
        p.settings.setUseSysPalette((options >> 1) & 1);
        p.settings.setUseDithering((options >> 2) & 1);
        p.settings.setNColorsCreatePal((options & 8) ? 16 : 256);
    });
    return 0;
}
