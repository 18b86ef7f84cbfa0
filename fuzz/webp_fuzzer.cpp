// Any input given to the WebP reader (libwebp underneath): it must end in a message or an image,
// never in a crash, a hang or a read outside a buffer. The last byte picks the reading
// options, so the reduction of a decoded picture is fuzzed too.
#include "fuzz/declared_size.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (readerFormatOf(data, size) != WebP)
        return 0;
    static int options = 0;
    options = size > 0 ? data[size - 1] : 0;
    loadFuzzInput(data, size, [](ProgramState& p) { setFuzzReadingOptions(p, options); });
    return 0;
}
