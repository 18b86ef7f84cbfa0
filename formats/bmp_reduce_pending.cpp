// Until the colour mapper exists, true-colour bitmaps are read in true colour and palette
// bitmaps keep their own colours, whatever the quantizing options say.
#include "formats/bmp_reduce.h"

#include "shell/messages.h"

bool mapBitmapToWindowsColors(Engine&, DIBImage&, int, int) { return true; }

bool readReducedTrueColourBitmap(Engine&, DIBImage& image, std::uint32_t, bool topDown) {
    auto* h = reinterpret_cast<BitmapInfoHeader*>(image.hDib.data());
    const int width = h->biWidth, height = h->biHeight;
    const std::uint64_t rowBytes = strideFor(width, 24);
    if (!image.hDib.Resize(kHeaderBytes + kColorAreaBytes + rowBytes * height)) {
        reportNoMemory();
        image.hDib.Free();
        return false;
    }
    std::uint8_t* bits = image.hDib.data() + kHeaderBytes + kColorAreaBytes;
    for (int row = 0; row < height; ++row) {
        int stored = topDown ? height - 1 - row : row;
        if (image.hFile.Read(bits + std::uint64_t(stored) * rowBytes, rowBytes) != rowBytes) {
            reportShortFile(image.fileName);
            image.hDib.Free();
            return false;
        }
    }
    return true;
}
