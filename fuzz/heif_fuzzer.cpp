// Any input given to the HEIF reader (libheif underneath): it must end in a message or an image,
// never in a crash, a hang or a read outside a buffer. The last byte picks the reading
// options. A lossy writer gives no pixel back exactly, and encoding each input would slow the
// search tenfold, so what loads is not written again.
#include "formats/dispatch.h"
#include "fuzz/declared_size.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (readerFormatOf(data, size) != Heif)
        return 0;
    TestHost recording;
    ScopedHost installed(recording);
    ProgramState program;
    setFuzzReadingOptions(program, size > 0 ? data[size - 1] : 0);
    loadBytes(program.engine, program.mainImage, {data, size}, "fuzz input");
    return 0;
}
