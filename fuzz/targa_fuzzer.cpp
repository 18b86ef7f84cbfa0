// Any input given to the Targa reader (most 18-byte headers pass the header test, and a
// shorter file reaches the reader too). The last byte picks the reading options, including
// the two-pass reduction of true-colour files.
#include "fuzz/declared_size.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (readerFormatOf(data, size) != Targa)
        return 0;
    static int options = 0;
    options = size > 0 ? data[size - 1] : 0;
    loadFuzzInput(data, size, [](ProgramState& p) { setFuzzReadingOptions(p, options); });
    return 0;
}
