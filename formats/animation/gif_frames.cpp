// The frames of an animated GIF. One pass over the blocks finds every image with its
// graphic control (disposal, delay, transparent index) and the loop count of the
// application block; each frame is then decoded only when it is shown.
//
//   graphic control   '!' 0xF9, 4: flags (bits 2-4 disposal, bit 0 transparent), delay
//                     (hundredths, 2), transparent index
//   loop count        '!' 0xFF, 11: "NETSCAPE2.0" or "ANIMEXTS1.0", then 3: 1, repeats (2)
//   disposal          0, 1 leave the frame; 2 clears its rectangle to transparent;
//                     3 puts back what was under it
//
// A damaged frame keeps the pixels decoded before the fault, as browsers show it.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "formats/animation/frame_sequence.h"
#include "formats/gif_interlace.h"
#include "formats/picture_budget.h"

namespace {

constexpr const char* kDamaged = "Corrupt data in GIF file";
// More frames than any real animation has; the rest of the file is not played.
constexpr std::size_t kMostFrames = 100000;
constexpr int kMaxCodes = 4096;

struct GifFrame {
    long dataAt = 0;  // the image descriptor, after ','
    int left = 0, top = 0, width = 0, height = 0;
    int disposal = 0;
    int transparent = -1;
    bool interlaced = false;
    int tableSize = 0;  // of a local table, 0 for none
};

class File {
public:
    explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {}
    ~File() {
        if (f_)
            std::fclose(f_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    explicit operator bool() const { return f_ != nullptr; }
    int byte() { return std::fgetc(f_); }
    bool read(void* to, std::size_t n) { return std::fread(to, 1, n, f_) == n; }
    bool skip(long n) { return std::fseek(f_, n, SEEK_CUR) == 0; }
    bool seek(long at) { return std::fseek(f_, at, SEEK_SET) == 0; }
    long at() { return std::ftell(f_); }
    long size() {
        const long here = at();
        std::fseek(f_, 0, SEEK_END);
        const long end = at();
        std::fseek(f_, here, SEEK_SET);
        return end;
    }
    // Skips sub-blocks up to their end; false at the end of the file.
    bool skipSubBlocks() {
        for (int n; (n = byte()) != 0;)
            if (n < 0 || !skip(n))
                return false;
        return true;
    }

private:
    std::FILE* f_;
};

int le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

// LZW codes of one image, read from the file's sub-blocks, to colour indices.
class LzwDecoder {
public:
    LzwDecoder(File& file, int minCodeSize) : file_(file), min_(minCodeSize) {
        clear_ = 1 << min_;
        reset();
    }
    // The next index, or -1 when the data ends (or breaks).
    int next() {
        if (top_ > 0)
            return stack_[--top_];
        for (;;) {
            const int code = nextCode();
            if (code < 0 || code == clear_ + 1)
                return -1;
            if (code == clear_) {
                reset();
                continue;
            }
            if (old_ < 0) {
                if (code >= clear_)
                    return -1;
                old_ = first_ = code;
                return code;
            }
            int in = code;
            if (code > free_)
                return -1;
            if (code == free_) {
                stack_[top_++] = std::uint16_t(first_);
                in = old_;
            }
            while (in >= clear_) {
                stack_[top_++] = suffix_[in];
                in = prefix_[in];
            }
            first_ = in;
            stack_[top_++] = std::uint16_t(first_);
            if (free_ < kMaxCodes) {
                prefix_[free_] = std::uint16_t(old_);
                suffix_[free_] = std::uint16_t(first_);
                ++free_;
                if (free_ == (1 << size_) && size_ < 12)
                    ++size_;
            }
            old_ = code;
            return stack_[--top_];
        }
    }
    // Reads past the rest of the data.
    void finish() {
        if (!ended_)
            file_.skipSubBlocks();
    }

private:
    void reset() {
        size_ = min_ + 1;
        free_ = clear_ + 2;
        old_ = -1;
    }
    int nextCode() {
        while (bits_ < size_) {
            if (left_ == 0) {
                const int n = ended_ ? -1 : file_.byte();
                if (n <= 0) {
                    ended_ = true;
                    return -1;
                }
                left_ = n;
            }
            const int b = file_.byte();
            if (b < 0) {
                ended_ = true;
                return -1;
            }
            --left_;
            acc_ |= std::uint32_t(b) << bits_;
            bits_ += 8;
        }
        const int code = int(acc_ & ((1u << size_) - 1));
        acc_ >>= size_;
        bits_ -= size_;
        return code;
    }

    File& file_;
    int min_, clear_;
    int size_ = 0, free_ = 0, old_ = -1, first_ = 0;
    std::uint32_t acc_ = 0;
    int bits_ = 0, left_ = 0;
    bool ended_ = false;
    std::array<std::uint16_t, kMaxCodes> prefix_{};
    // Wide: with a code size past 8 a literal may be past 255, and must stay so.
    std::array<std::uint16_t, kMaxCodes> suffix_{};
    std::array<std::uint16_t, kMaxCodes + 1> stack_{};
    int top_ = 0;
};

class GifFrames : public FrameSequence {
public:
    explicit GifFrames(const std::string& path) : file_(path) {}
    bool open(std::string& error);

protected:
    bool compose(int index, std::string& error) override;
    void rewind() override { saved_.clear(); }

private:
    bool readTable(int size, std::array<std::uint8_t, 768>& table) {
        table.fill(0);
        return file_.read(table.data(), std::size_t(size) * 3);
    }
    void dispose(const GifFrame& frame);
    // A frame far larger than the screen costs decoding for pixels never shown: such a frame
    // (over four times the screen, and over four million pixels) is not drawn.
    bool frameTooLarge(const GifFrame& f) const {
        const std::uint64_t screen = std::uint64_t(width_) * std::uint64_t(height_);
        return std::uint64_t(f.width) * std::uint64_t(f.height) > 4 * std::max<std::uint64_t>(screen, 1 << 20);
    }
    void clip(const GifFrame& f, int& x0, int& y0, int& x1, int& y1) const {
        x0 = std::min(f.left, width_);
        y0 = std::min(f.top, height_);
        x1 = std::min(f.left + f.width, width_);
        y1 = std::min(f.top + f.height, height_);
    }

    File file_;
    std::vector<GifFrame> frames_;
    std::array<std::uint8_t, 768> global_{};
    std::array<std::uint8_t, 768> local_{};
    std::vector<std::uint8_t> saved_;  // under the frame shown, when it disposes to the previous
};

bool GifFrames::open(std::string& error) {
    if (!file_) {
        error = "Cannot open the GIF file";
        return false;
    }
    std::uint8_t head[13];
    if (!file_.read(head, sizeof head) || std::memcmp(head, "GIF", 3) != 0) {
        error = "Not a GIF file";
        return false;
    }
    int screenWidth = le16(head + 6), screenHeight = le16(head + 8);
    if (head[10] & 0x80) {
        if (!readTable(2 << (head[10] & 7), global_)) {
            error = "Premature EOF in GIF file";
            return false;
        }
    }
    GifFrame pending;
    int delay = 0;
    bool repeatsGiven = false;
    int repeats = 0;
    for (bool done = false; !done && frames_.size() < kMostFrames;) {
        const int c = file_.byte();
        if (c == ',') {
            std::uint8_t d[9];
            GifFrame frame = pending;
            frame.dataAt = file_.at();
            if (!file_.read(d, sizeof d))
                break;
            frame.left = le16(d);
            frame.top = le16(d + 2);
            frame.width = le16(d + 4);
            frame.height = le16(d + 6);
            frame.interlaced = (d[8] & 0x40) != 0;
            frame.tableSize = (d[8] & 0x80) ? 2 << (d[8] & 7) : 0;
            // A frame cut short is still shown as far as it goes.
            frames_.push_back(frame);
            delaysMs_.push_back(delay);
            delay = 0;
            pending = GifFrame{};
            if (!file_.skip(long(frame.tableSize) * 3) || file_.byte() < 0 || !file_.skipSubBlocks())
                break;
        } else if (c == '!') {
            const int label = file_.byte();
            std::uint8_t b[12];
            const int n = file_.byte();
            if (label < 0 || n < 0)
                break;
            if (label == 0xF9 && n == 4) {
                if (!file_.read(b, 4))
                    break;
                pending.disposal = (b[0] >> 2) & 7;
                pending.transparent = (b[0] & 1) ? b[3] : -1;
                delay = le16(b + 1) * 10;
                if (!file_.skipSubBlocks())
                    break;
            } else if (label == 0xFF && n == 11) {
                if (!file_.read(b, 11))
                    break;
                const bool loops = std::memcmp(b, "NETSCAPE2.0", 11) == 0 || std::memcmp(b, "ANIMEXTS1.0", 11) == 0;
                const int m = file_.byte();
                if (m == 3 && loops) {
                    if (!file_.read(b, 3))
                        break;
                    if (b[0] == 1) {
                        repeatsGiven = true;
                        repeats = le16(b + 1);
                    }
                } else if (m > 0 && !file_.skip(m)) {
                    break;
                }
                if (m > 0 && !file_.skipSubBlocks())
                    break;
            } else {
                if (n > 0 && !file_.skip(n))
                    break;
                if (n != 0 && !file_.skipSubBlocks())
                    break;
            }
        } else {
            // The trailer, the end of the file or a stray byte: what came before is the animation.
            done = true;
        }
    }
    if (frames_.empty()) {
        error = "Too few images in GIF file";
        return false;
    }
    // A screen of no size takes the first image's.
    if (screenWidth == 0 || screenHeight == 0) {
        screenWidth = frames_[0].left + frames_[0].width;
        screenHeight = frames_[0].top + frames_[0].height;
    }
    if (sidesTooLarge(screenWidth, screenHeight) || screenWidth == 0 || screenHeight == 0) {
        error = "The GIF animation is too large: at most 32767 pixels a side";
        return false;
    }
    // A code gives at most a table's length of pixels and takes at least three bits: a small
    // file cannot declare a large canvas that no frame fills.
    const std::uint64_t pixels = std::uint64_t(screenWidth) * std::uint64_t(screenHeight);
    const std::uint64_t leastBytes = (pixels + kMaxCodes - 1) / kMaxCodes * 3 / 8;
    if (fileCannotHoldPicture(std::uint64_t(file_.size()), leastBytes, pixels * 4)) {
        error = "Premature EOF in GIF file";
        return false;
    }
    if (!startCanvas(screenWidth, screenHeight)) {
        error = "Not enough memory !";
        return false;
    }
    // No loop block: played once; otherwise the first play and the repeats, 0 for ever.
    playCount_ = !repeatsGiven ? 1 : repeats == 0 ? 0 : repeats + 1;
    return true;
}

// Undoes the frame shown before the next is laid on.
void GifFrames::dispose(const GifFrame& f) {
    int x0, y0, x1, y1;
    clip(f, x0, y0, x1, y1);
    if (x1 <= x0 || y1 <= y0)
        return;
    const std::size_t rowBytes = std::size_t(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* at = canvas_.data() + (std::size_t(y) * std::size_t(width_) + std::size_t(x0)) * 4;
        if (f.disposal == 2)
            std::memset(at, 0, rowBytes);
        else if (f.disposal == 3 && !saved_.empty())
            std::memcpy(at, saved_.data() + std::size_t(y - y0) * rowBytes, rowBytes);
    }
}

bool GifFrames::compose(int index, std::string& error) {
    if (index > 0)
        dispose(frames_[std::size_t(index) - 1]);
    const GifFrame& f = frames_[std::size_t(index)];
    int x0, y0, x1, y1;
    clip(f, x0, y0, x1, y1);
    saved_.clear();
    if (f.disposal == 3 && x1 > x0 && y1 > y0) {
        const std::size_t rowBytes = std::size_t(x1 - x0) * 4;
        saved_.resize(rowBytes * std::size_t(y1 - y0));
        for (int y = y0; y < y1; ++y)
            std::memcpy(saved_.data() + std::size_t(y - y0) * rowBytes,
                        canvas_.data() + (std::size_t(y) * std::size_t(width_) + std::size_t(x0)) * 4, rowBytes);
    }
    if (!file_.seek(f.dataAt + 9)) {
        error = kDamaged;
        return false;
    }
    const std::array<std::uint8_t, 768>* table = &global_;
    if (f.tableSize > 0) {
        if (!readTable(f.tableSize, local_)) {
            error = kDamaged;
            return false;
        }
        table = &local_;
    }
    const int codeSize = file_.byte();
    if (codeSize < 2 || codeSize > 11 || frameTooLarge(f))
        return true;  // nothing to draw: the frame shows what was there
    LzwDecoder lzw(file_, codeSize);
    for (int i = 0; i < f.height; ++i) {
        const int y = f.top + (f.interlaced ? interlacedRow(i, f.height) : i);
        // Rows below the canvas hold nothing to show; a straight frame ends there.
        if (y >= height_ && !f.interlaced)
            break;
        std::uint8_t* out = y < height_ ? canvas_.data() + std::size_t(y) * std::size_t(width_) * 4 : nullptr;
        for (int x = 0; x < f.width; ++x) {
            const int v = lzw.next();
            if (v < 0) {
                lzw.finish();
                return true;
            }
            const int cx = f.left + x;
            // Codes of 9 bits and more may name no colour of a table.
            if (!out || cx >= width_ || v == f.transparent || v > 255)
                continue;
            std::uint8_t* p = out + std::size_t(cx) * 4;
            p[0] = (*table)[std::size_t(v) * 3];
            p[1] = (*table)[std::size_t(v) * 3 + 1];
            p[2] = (*table)[std::size_t(v) * 3 + 2];
            p[3] = 255;
        }
    }
    lzw.finish();
    return true;
}

}  // namespace

std::unique_ptr<FrameSequence> openGifFrames(const std::string& path, std::string& error) {
    auto frames = std::make_unique<GifFrames>(path);
    if (!frames->open(error))
        return nullptr;
    return frames;
}
