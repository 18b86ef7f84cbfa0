// The frames of an animated JPEG XL file. libjxl composes them itself (it blends each frame
// onto the ones before and merges frames of no duration into the next), so each frame it
// hands over is the whole canvas as shown. A first pass reads the frame headers only, for
// the count, the delays and the loop count; the play then decodes one frame at a time into
// the canvas, and starts the decoder again from the file's first byte to loop.

#include <algorithm>
#include <cstdio>
// The libjxl calls go through the functions bound on first use, the C++ helpers' too.
#include "formats/jxl_calls.h"
#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include "formats/animation/frame_sequence.h"
#include "formats/picture_budget.h"

namespace {

constexpr const char* kDamaged = "Corrupt or truncated JPEG XL file";
constexpr const char* kNoMemory = "Not enough memory !";
constexpr std::uint32_t kMaxSide = 32767;
// A frame header is a few bytes: a small file could declare millions of frames.
constexpr std::size_t kMaxFrames = 100000;

class JxlFrames : public FrameSequence {
public:
    bool open(const std::string& path, std::string& error);

protected:
    bool compose(int index, std::string& error) override;
    void rewind() override { decoder_.reset(); }

private:
    bool readHeaders(std::string& error);
    bool startDecoder();

    std::vector<std::uint8_t> bytes_;  // the file, which the decoder reads frames from
    JxlDecoderPtr decoder_;
    JxlThreadParallelRunnerPtr runner_;
};

bool JxlFrames::open(const std::string& path, std::string& error) {
    if (!readWholeFile(path, bytes_, error, "Cannot open the JPEG XL file", kDamaged))
        return false;
    return readHeaders(error);
}

bool JxlFrames::readHeaders(std::string& error) {
    JxlDecoderPtr headers = JxlDecoderMake(nullptr);
    if (!headers || JxlDecoderSubscribeEvents(headers.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FRAME) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(headers.get(), bytes_.data(), bytes_.size()) != JXL_DEC_SUCCESS) {
        error = kNoMemory;
        return false;
    }
    JxlDecoderCloseInput(headers.get());
    JxlBasicInfo info{};
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(headers.get());
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(headers.get(), &info) != JXL_DEC_SUCCESS || info.xsize == 0 || info.ysize == 0 ||
                info.xsize > kMaxSide || info.ysize > kMaxSide) {
                error = kDamaged;
                return false;
            }
            // The canvas, the image shown beside it and the decoder's own frame in floats.
            if (!blockFitsMemory(std::uint64_t(info.xsize) * info.ysize * (4 + 4 + 16))) {
                error = kNoMemory;
                return false;
            }
            playCount_ = info.have_animation ? int(std::min<std::uint32_t>(info.animation.num_loops, 1u << 30)) : 1;
        } else if (status == JXL_DEC_FRAME) {
            JxlFrameHeader frame{};
            if (JxlDecoderGetFrameHeader(headers.get(), &frame) != JXL_DEC_SUCCESS || delaysMs_.size() >= kMaxFrames) {
                error = kDamaged;
                return false;
            }
            int delay = 0;
            if (info.have_animation && info.animation.tps_numerator > 0) {
                const double ms = 1000.0 * double(frame.duration) * double(info.animation.tps_denominator) /
                                  double(info.animation.tps_numerator);
                delay = ms > 1e9 ? 1000000000 : int(ms + 0.5);
            }
            delaysMs_.push_back(delay);
        } else if (status == JXL_DEC_SUCCESS) {
            break;
        } else {
            error = kDamaged;
            return false;
        }
    }
    if (delaysMs_.empty()) {
        error = kDamaged;
        return false;
    }
    if (!startCanvas(int(info.xsize), int(info.ysize))) {
        error = kNoMemory;
        return false;
    }
    return true;
}

bool JxlFrames::startDecoder() {
    decoder_ = JxlDecoderMake(nullptr);
    if (!runner_)
        runner_ = JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    if (!decoder_ || !runner_ ||
        JxlDecoderSetParallelRunner(decoder_.get(), JxlThreadParallelRunner, runner_.get()) != JXL_DEC_SUCCESS ||
        JxlDecoderSubscribeEvents(decoder_.get(), JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder_.get(), bytes_.data(), bytes_.size()) != JXL_DEC_SUCCESS) {
        decoder_.reset();
        return false;
    }
    JxlDecoderCloseInput(decoder_.get());
    return true;
}

bool JxlFrames::compose(int, std::string& error) {
    if (!decoder_ && !startDecoder()) {
        error = kNoMemory;
        return false;
    }
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder_.get());
        if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            std::size_t bytes = 0;
            if (JxlDecoderImageOutBufferSize(decoder_.get(), &format, &bytes) != JXL_DEC_SUCCESS ||
                bytes != canvas_.size() ||
                JxlDecoderSetImageOutBuffer(decoder_.get(), &format, canvas_.data(), bytes) != JXL_DEC_SUCCESS)
                break;
        } else if (status == JXL_DEC_FULL_IMAGE) {
            return true;
        } else {
            break;  // an error, or the file ended before the frame its header promised
        }
    }
    decoder_.reset();
    error = kDamaged;
    return false;
}

}  // namespace

std::unique_ptr<FrameSequence> openJxlFrames(const std::string& path, std::string& error) {
    auto frames = std::make_unique<JxlFrames>();
    if (!frames->open(path, error))
        return nullptr;
    return frames;
}
