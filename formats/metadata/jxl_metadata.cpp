#include "formats/metadata/jxl_metadata.h"

#include <cstring>
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <memory>
#include <vector>

#include "formats/metadata/metadata_limits.h"
// Last: the libjxl calls go through the functions bound on first use.
#include "formats/jxl_calls.h"

namespace {

struct DecoderFree {
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};

constexpr std::size_t kBoxChunk = std::size_t(1) << 16;

// A pass over the boxes alone: with no picture event asked for, libjxl does not decode the frames.
class BoxReader {
public:
    explicit BoxReader(ImageMetadata& m) : m_(m) {}

    void read(const std::uint8_t* file, std::size_t size) {
        std::unique_ptr<JxlDecoder, DecoderFree> decoder(JxlDecoderCreate(nullptr));
        if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BOX) != JXL_DEC_SUCCESS ||
            JxlDecoderSetDecompressBoxes(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
            JxlDecoderSetInput(decoder.get(), file, size) != JXL_DEC_SUCCESS)
            return;
        JxlDecoderCloseInput(decoder.get());
        JxlDecoder* d = decoder.get();
        for (;;) {
            const JxlDecoderStatus status = JxlDecoderProcessInput(d);
            if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
                if (!grow(d))
                    return;
                continue;
            }
            finishBox(d);
            if (status != JXL_DEC_BOX)
                return;  // the end, or a damaged file: the picture's own reader reports that
            JxlBoxType type;
            if (JxlDecoderGetBoxType(d, type, JXL_TRUE) != JXL_DEC_SUCCESS)
                return;
            if (std::memcmp(type, "Exif", 4) == 0 && m_.exif.empty())
                start(d, kMaxExifBytes, &exifBox_);
            else if (std::memcmp(type, "xml ", 4) == 0 && m_.xmp.empty())
                start(d, kMaxXmpBytes, &xmpBox_);
        }
    }

private:
    void start(JxlDecoder* d, std::size_t limit, bool* which) {
        limit_ = limit;
        box_.assign(kBoxChunk, 0);
        *which = true;
        JxlDecoderSetBoxBuffer(d, box_.data(), box_.size());
    }

    bool grow(JxlDecoder* d) {
        const std::size_t used = box_.size() - JxlDecoderReleaseBoxBuffer(d);
        if (box_.size() > limit_) {
            m_.leftOut = "beyond the limits";
            exifBox_ = xmpBox_ = false;
            return false;
        }
        box_.resize(box_.size() * 2);
        return JxlDecoderSetBoxBuffer(d, box_.data() + used, box_.size() - used) == JXL_DEC_SUCCESS;
    }

    void finishBox(JxlDecoder* d) {
        if (!exifBox_ && !xmpBox_)
            return;
        box_.resize(box_.size() - JxlDecoderReleaseBoxBuffer(d));
        if (box_.size() > limit_)
            m_.leftOut = "beyond the limits";
        else if (xmpBox_)
            m_.xmp.assign(box_.begin(), box_.end());
        else
            takeExif();
        exifBox_ = xmpBox_ = false;
    }

    // The box starts with the big-endian distance from its fifth byte to the TIFF header.
    void takeExif() {
        if (box_.size() < 12)
            return;
        const std::uint64_t skip = 4 + (std::uint64_t(box_[0]) << 24 | box_[1] << 16 | box_[2] << 8 | box_[3]);
        if (skip + 8 > box_.size())
            return;
        const std::uint8_t* tiff = box_.data() + skip;
        if ((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M'))
            m_.exif.assign(tiff, tiff + (box_.size() - skip));
    }

    ImageMetadata& m_;
    std::vector<std::uint8_t> box_;
    std::size_t limit_ = 0;
    bool exifBox_ = false, xmpBox_ = false;
};

}  // namespace

void readJxlMetadata(const std::uint8_t* file, std::size_t size, ImageMetadata& m) {
    BoxReader(m).read(file, size);
    // libjxl lays out the picture by the orientation its codestream names, so as it is shown;
    // an EXIF orientation beside it must say 1 once the pixels are saved so.
    m.turnedOnRead = true;
}

bool addJxlMetadata(JxlEncoder* encoder, const ImageMetadata& m) {
    if (m.exif.empty() && m.xmp.empty())
        return true;
    if (JxlEncoderUseBoxes(encoder) != JXL_ENC_SUCCESS)
        return false;
    if (!m.exif.empty()) {
        std::vector<std::uint8_t> box(4, 0);  // the TIFF header follows at once
        box.insert(box.end(), m.exif.begin(), m.exif.end());
        if (JxlEncoderAddBox(encoder, "Exif", box.data(), box.size(), JXL_FALSE) != JXL_ENC_SUCCESS)
            return false;
    }
    if (!m.xmp.empty() && JxlEncoderAddBox(encoder, "xml ", reinterpret_cast<const std::uint8_t*>(m.xmp.data()),
                                           m.xmp.size(), JXL_FALSE) != JXL_ENC_SUCCESS)
        return false;
    JxlEncoderCloseBoxes(encoder);
    return true;
}
