// Until the colour mapper is linked, JPEG files are read in true colour whatever the
// quantizing options say.
#include "formats/jpeg_reduce.h"

bool jpegReductionAvailable() { return false; }
bool beginJpegReduction(Engine&, DIBImage&, DIBImage&, int, int) { return false; }
bool jpegReductionUsesHistogram(Engine&) { return false; }
void reduceJpegRow(Engine&, DIBImage&, DIBImage&, int) {}
bool finishJpegReduction(Engine&, DIBImage&, DIBImage&) { return true; }
