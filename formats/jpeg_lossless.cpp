/*
 * Saves a turned or cropped JPEG by rearranging its coded blocks, so the picture is not compressed
 * again. The source bytes are held in a shared buffer, which the transform later reads together
 * with the recorded turn and crop. The transform's output carries none of the source's markers, so
 * segment insertion has to come after it. Failure is reported by a null pointer or false, never by
 * a partial result.
 */
#include "formats/jpeg_lossless.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

#include "formats/byte_source.h"
#include "formats/picture_budget.h"

namespace {

// The order matters because transposing and flipping do not commute. Transposed plus flippedH
// leaves the top-left pixel in place, then moves it to the top right, which is a clockwise quarter
// turn, TJXOP_ROT90.
int operationOf(PictureTurn turn) {
    // transposed, then left-right, then top-bottom: the compositions TurboJPEG names.
    if (!turn.transposed)
        return turn.flippedH ? (turn.flippedV ? TJXOP_ROT180 : TJXOP_HFLIP) : (turn.flippedV ? TJXOP_VFLIP : TJXOP_NONE);
    return turn.flippedH ? (turn.flippedV ? TJXOP_TRANSVERSE : TJXOP_ROT90)
                         : (turn.flippedV ? TJXOP_ROT270 : TJXOP_TRANSPOSE);
}

class TransformHandle {
public:
    TransformHandle() : handle_(tjInitTransform()) {}
    ~TransformHandle() {
        if (handle_)
            tjDestroy(handle_);
    }
    // A copy would destroy the same handle twice.
    TransformHandle(const TransformHandle&) = delete;
    TransformHandle& operator=(const TransformHandle&) = delete;
    tjhandle get() const { return handle_; }

private:
    tjhandle handle_;
};

}  // namespace

std::shared_ptr<const std::vector<std::uint8_t>> keepJpegSource(ByteSource& in, const std::string& fileName) {
    if (in.inMemory())
        return std::make_shared<const std::vector<std::uint8_t>>(in.memory().begin(), in.memory().end());
    // A second source reads from the beginning without moving the caller's read position.
    ByteSource again;
    if (!again.open(fileName))
        return nullptr;
    const std::uint64_t size = again.size();
    // A pipe, a file beyond what TurboJPEG takes, or one the memory cannot hold beside its
    // picture is simply saved as before.
    if (size == 0 || size > std::uint64_t(1) << 31 || !blockFitsMemory(size))
        return nullptr;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(size));
    if (again.read(bytes->data(), size) != size)
        return nullptr;
    return bytes;
}

bool transformJpegLosslessly(const JpegSource& source, std::vector<std::uint8_t>& out) {
    if (!source.present())
        return false;
    TransformHandle handle;
    if (!handle.get())
        return false;
    tjtransform transform;
    std::memset(&transform, 0, sizeof transform);
    transform.op = operationOf(source.turn);
    // The segments are the save's own (the metadata as it must be now), put in afterwards.
    transform.options = TJXOPT_PERFECT | TJXOPT_COPYNONE;
    if (source.cropped) {
        transform.options |= TJXOPT_CROP;
        transform.r = {source.crop.left, source.crop.top, source.crop.width(), source.crop.height()};
    }
    // Starting from null makes TurboJPEG allocate the output, so tjFree has to release it on both
    // paths below.
    unsigned char* result = nullptr;
    unsigned long resultSize = 0;
    const int status = tjTransform(handle.get(), source.bytes->data(), static_cast<unsigned long>(source.bytes->size()),
                                   1, &result, &resultSize, &transform, 0);
    if (status != 0 || !result) {
        if (result)
            tjFree(result);
        return false;
    }
    out.assign(result, result + resultSize);
    tjFree(result);
    return true;
}

void insertSegments(std::vector<std::uint8_t>& jpeg, const std::vector<ImageMetadata::Segment>& segments) {
    // After the start of image and the JFIF segment the transform wrote, where an encoder puts them.
    std::size_t at = 2;
    // The length counts its own two bytes but not the marker, hence the 4: a length of 00 10 is 16
    // and puts the insertion at offset 20. The minimum keeps a length running past the end inside
    // the vector.
    if (jpeg.size() >= 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0)
        at = std::min(jpeg.size(), 4 + (std::size_t(jpeg[4]) << 8 | jpeg[5]));
    std::vector<std::uint8_t> bytes;
    for (const ImageMetadata::Segment& segment : segments) {
        const std::size_t length = segment.body.size() + 2;
        // The length field has 16 bits and includes itself, so a body over 65533 bytes is left
        // out.
        if (length > 0xFFFF)
            continue;
        bytes.insert(bytes.end(), {0xFF, std::uint8_t(segment.marker), std::uint8_t(length >> 8), std::uint8_t(length)});
        bytes.insert(bytes.end(), segment.body.begin(), segment.body.end());
    }
    jpeg.insert(jpeg.begin() + std::ptrdiff_t(at), bytes.begin(), bytes.end());
}
