// JPEG files are not read or written yet: the dispatcher reports them as unsupported.
#include "formats/readers.h"
#include "formats/dispatch.h"
#include "shell/messages.h"

bool readJpeg(Engine&, DIBImage& image) {
    showWarning("File type is not supported:\n\n%s", image.fileName.c_str());
    return false;
}
bool writeJpeg(Engine&, DIBImage& image) {
    showWarning("File type is not supported:\n\n%s", image.fileName.c_str());
    image.hFile.Close();
    return false;
}
void abortJpegRead(Engine&, DIBImage& image) { image.hFile.Close(); }
void abortJpegWrite(Engine&, DIBImage& image) { image.hFile.Close(); }
int probeJpegSize(DIBImage& image) {
    // Until the codec glue exists the answer comes from the two-byte signature, with no size.
    image.probedWidth = image.probedHeight = 0;
    return probeJpegSignature(image);
}
