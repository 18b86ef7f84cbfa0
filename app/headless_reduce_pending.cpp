// Until the quantizer is part of the program, Color Depth has nothing to reduce with. A weak
// definition, so that the quantizer's own one takes over once it is linked in.
#include "core/dibimage.h"

__attribute__((weak)) bool DIBImage::ReduceColors(ColorMapper&, int, bool, bool) { return false; }
