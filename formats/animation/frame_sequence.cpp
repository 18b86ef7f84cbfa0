/*
 * Picks a reader by a file's first bytes and drives the frames it yields. A reader calls
 * startCanvas() once while opening; then next() asks its compose() for one frame at a time, and
 * copyTo() blends the pixels behind shownPixels_ into an image. Frames build on earlier ones, so
 * going back means a rewind and a replay.
 */
#include "formats/animation/frame_sequence.h"

#include <cstdio>
#include <cstring>
#include <jxl/decode.h>

#include "core/image_lock.h"
#include "formats/decoded_pixels.h"
#include "formats/picture_budget.h"
// Last: the libjxl calls go through the functions bound on first use.
#include "formats/jxl_calls.h"

bool FrameSequence::startCanvas(int width, int height, bool own) {
    width_ = width;
    height_ = height;
    // Widened before multiplying: 32767 x 32767 x 4 is 4294705156, past a 32-bit int.
    const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 4;
    // The canvas, and the image shown beside it.
    if (!blockFitsMemory(2 * bytes))
        return false;
    // Without its own canvas, shownPixels_ stays null until the first compose() sets it.
    if (own) {
        canvas_.assign(bytes, 0);
        shownPixels_ = canvas_.data();
    }
    return true;
}

bool FrameSequence::next(std::string& error) {
    int index = shown_ + 1;
    if (index >= frameCount()) {
        rewind();
        index = 0;
    }
    // The GIF rewind() leaves the canvas alone, so this wipe is what removes the last loop's
    // pixels. canvas_ is empty when the decoder holds the pixels.
    if (index == 0 && !canvas_.empty())
        std::memset(canvas_.data(), 0, canvas_.size());
    if (!compose(index, error))
        return false;
    // Moves only on success, so frameShown() never names a frame that failed.
    shown_ = index;
    return true;
}

bool FrameSequence::seek(int index, std::string& error) {
    // From frame 5 to 2, this rewinds and composes 0, 1 and 2; seeking the frame already shown
    // does nothing.
    if (index < shown_) {
        rewind();
        shown_ = -1;
    }
    while (shown_ < index)
        if (!next(error))
            return false;
    return true;
}

bool FrameSequence::copyTo(DIBImage& image, std::uint32_t background) const {
    // An image that already fits is reused, so playing does not create one per frame.
    if (image.IsEmpty() || image.Width() != width_ || image.Height() != height_ || !image.IsTrueColor()) {
        if (!image.Create(width_, height_, true, nullptr, 0, 0))
            return false;
    }
    ImageLock lock(image);
    if (!lock)
        return false;
    for (int y = 0; y < height_; ++y)
        blendRowRgba8(shownPixels_ + std::size_t(y) * std::size_t(width_) * 4, image.RowPtr(y), width_, background);
    return true;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   const char* cannotOpen, const char* damaged) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = cannotOpen;
        return false;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // ftell gives -1 on failure, so that and an empty file both count as damaged.
    if (size <= 0 || !blockFitsMemory(std::uint64_t(size))) {
        std::fclose(f);
        error = size <= 0 ? damaged : "Not enough memory !";
        return false;
    }
    bytes.resize(std::size_t(size));
    const bool read = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    if (!read)
        error = damaged;
    return read;
}

std::unique_ptr<FrameSequence> openFrameSequence(const std::string& path, std::string& error) {
    error.clear();
    std::uint8_t head[12] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (got >= 6 && std::memcmp(head, "GIF", 3) == 0)
        return openGifFrames(path, error);
    // Bytes 4 to 7 hold the RIFF size, which varies, and are not compared.
    if (got == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return openWebPFrames(path, error);
    if (!mayStartJxl(head, got) || !jxlLibraryPresent())
        return nullptr;  // without the library the still read says why
    const JxlSignature jxl = JxlSignatureCheck(head, got);
    if (jxl == JXL_SIG_CODESTREAM || jxl == JXL_SIG_CONTAINER)
        return openJxlFrames(path, error);
    return nullptr;
}
