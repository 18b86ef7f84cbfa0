// The frames of an animated WebP file through libwebp's animation decoder, which keeps the
// canvas and lays each frame on it with the frame's blending and disposal. Delays and the
// loop count (0 for ever) come from the demuxer, which decodes nothing.

#include <cstdio>
#include <webp/demux.h>

#include "formats/animation/frame_sequence.h"
#include "formats/picture_budget.h"

namespace {

constexpr const char* kDamaged = "Corrupt or truncated WebP file";
// The demuxer's canvas is at most 16384 a side; frames are counted by the file's chunks,
// so a small file cannot declare many.
constexpr int kMaxSide = 16384;

class WebPFrames : public FrameSequence {
public:
    ~WebPFrames() override {
        if (decoder_)
            WebPAnimDecoderDelete(decoder_);
    }
    bool open(const std::string& path, std::string& error);

protected:
    bool compose(int index, std::string& error) override;
    void rewind() override { WebPAnimDecoderReset(decoder_); }

private:
    std::vector<std::uint8_t> bytes_;  // the file: the decoder reads frames from it as they come
    WebPAnimDecoder* decoder_ = nullptr;
};

bool WebPFrames::open(const std::string& path, std::string& error) {
    if (!readWholeFile(path, bytes_, error, "Cannot open the WebP file", kDamaged))
        return false;
    const WebPData data{bytes_.data(), bytes_.size()};
    // The canvas size is checked before the decoder takes its canvas.
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux) {
        error = kDamaged;
        return false;
    }
    const int width = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
    const int height = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
    playCount_ = int(WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT));
    // The delays come from the frames' headers; nothing is decoded yet.
    WebPIterator frame;
    if (WebPDemuxGetFrame(demux, 1, &frame)) {
        do
            delaysMs_.push_back(frame.duration);
        while (WebPDemuxNextFrame(&frame));
        WebPDemuxReleaseIterator(&frame);
    }
    WebPDemuxDelete(demux);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = kDamaged;
        return false;
    }
    if (!blockFitsMemory(std::uint64_t(width) * std::uint64_t(height) * 4 * 3)) {
        error = "Not enough memory !";
        return false;
    }
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) {
        error = kDamaged;
        return false;
    }
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    decoder_ = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info;
    if (!decoder_ || !WebPAnimDecoderGetInfo(decoder_, &info) || info.frame_count == 0) {
        error = kDamaged;
        return false;
    }
    if (!startCanvas(int(info.canvas_width), int(info.canvas_height), false)) {
        error = "Not enough memory !";
        return false;
    }
    if (delaysMs_.size() != info.frame_count) {
        error = kDamaged;
        return false;
    }
    return true;
}

bool WebPFrames::compose(int index, std::string& error) {
    std::uint8_t* pixels = nullptr;
    int end = 0;
    if (!WebPAnimDecoderHasMoreFrames(decoder_) || !WebPAnimDecoderGetNext(decoder_, &pixels, &end)) {
        error = kDamaged;
        return false;
    }
    shownPixels_ = pixels;
    return true;
}

}  // namespace

std::unique_ptr<FrameSequence> openWebPFrames(const std::string& path, std::string& error) {
    auto frames = std::make_unique<WebPFrames>();
    if (!frames->open(path, error))
        return nullptr;
    return frames;
}
