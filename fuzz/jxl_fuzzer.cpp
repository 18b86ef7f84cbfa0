// Any input given to the JPEG XL reader (libjxl underneath): it must end in a message or an
// image, never in a crash, a hang or a read outside a buffer. The last byte picks the reading
// options; what loads is written as JPEG XL again (lossless) and must read back the same
// (round_trip.h).
#include "fuzz/declared_size.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (readerFormatOf(data, size) != Jxl)
        return 0;
    loadAndWriteBack(data, size, Jxl, size > 0 ? data[size - 1] : 0);
    return 0;
}
