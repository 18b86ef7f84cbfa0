// Any block another program may leave on the clipboard as image/bmp: the reader must take it
// as an image or refuse it, never read outside it.
#include <cstdint>
#include <vector>

#include "core/clipboard_dib.h"
#include "core/dibimage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's length, so the sanitizer sees any read past its end.
    std::vector<std::uint8_t> block(data, data + size);
    DIBImage image;
    ReadClipboardDib(block.data(), block.size(), image);
    return 0;
}
