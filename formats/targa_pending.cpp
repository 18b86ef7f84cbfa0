// Targa files are not read or written yet: the dispatcher reports them as unsupported.
#include "formats/readers.h"
#include "formats/dispatch.h"
#include "shell/messages.h"

bool readTarga(Engine&, DIBImage& image) {
    showWarning("File type is not supported:\n\n%s", image.fileName.c_str());
    return false;
}
bool writeTarga(Engine&, DIBImage& image) {
    showWarning("File type is not supported:\n\n%s", image.fileName.c_str());
    image.hFile.Close();
    return false;
}
void abortTarga(Engine&, DIBImage& image) { image.hFile.Close(); }

// The Targa header test of identification (the reader's decoder selection comes with the reader).
int probeTarga(Engine&, DIBImage& image) {
    if (!image.OpenForReading(false))
        return CannotOpen;
    std::uint8_t h[18];
    std::uint64_t got = image.hFile.Read(h, sizeof h);
    image.hFile.Close();
    if (got < sizeof h)
        return Targa;  // the reader reports the short file
    int depth = h[16] == 15 ? 16 : h[16];
    int bytesPerPixel = depth / 8;
    int mapType = h[1], type = h[2];
    if (mapType > 1 || bytesPerPixel < 1 || bytesPerPixel > 4 || depth % 8 != 0 || (h[17] & 0xC0) != 0)
        return NoFormat;
    if (type > 8)
        type -= 8;
    switch (type) {
    case 1: if (bytesPerPixel != 1 || mapType != 1) return NoFormat; break;
    case 2: if (bytesPerPixel < 2) return NoFormat; break;
    case 3: if (bytesPerPixel != 1) return NoFormat; break;
    default: return NoFormat;
    }
    image.probedWidth = h[12] | (h[13] << 8);
    image.probedHeight = h[14] | (h[15] << 8);
    if (mapType == 1 && (h[5] | (h[6] << 8)) == 0)
        return NoFormat;
    return Targa;
}
