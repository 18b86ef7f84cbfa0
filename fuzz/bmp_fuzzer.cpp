// Any input given to the bitmap reader: it must end in a message or an image, never in a
// crash or a read outside a buffer. The last byte picks the reading options. Inputs that
// declare more than a megapixel, or that no reader takes, are passed over after the probe,
// as in the other image targets.
#include "fuzz/declared_size.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int options = 0;
    if (readerFormatOf(data, size) == 0)
        return 0;
    options = size > 0 ? data[size - 1] : 0;
    loadFuzzInput(data, size, [](ProgramState& p) { setFuzzReadingOptions(p, options); });
    return 0;
}
