// Any input given to the Targa reader (a file shorter than a GIF or JPEG signature that the
// header test accepts reaches it). The last byte picks the reading options, including the
// two-pass reduction of true-colour files.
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
