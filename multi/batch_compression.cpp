/*
 * Applies the batch conversion naming rule to JPEG.
 */
#include "multi/batch_compression.h"

#include "formats/image_format.h"
#include "multi/batch_convert.h"

// The omitted folder argument keeps the name beside its source.
std::string batchJpegName(const std::string& source) { return batchOutputName(source, Jpeg); }
