// GIF files are not read or written yet: the dispatcher reports them as unsupported.
#include "formats/readers.h"
#include "shell/messages.h"

bool readGif(Engine&, DIBImage& image) {
    showWarning("File type is not supported:\n\n%s", image.fileName.c_str());
    return false;
}
bool writeGif(Engine&, DIBImage& image) {
    showWarning("File type is not supported:\n\n%s", image.fileName.c_str());
    image.hFile.Close();
    return false;
}
void abortGif(Engine&, DIBImage& image) { image.hFile.Close(); }
