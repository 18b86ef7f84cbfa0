#include "formats/jpeg_scan_bytes.h"

#include "formats/byte_source.h"

namespace {

constexpr int kStartOfScan = 0xDA, kEndOfPicture = 0xD9;

// Markers that stand alone, without a length: the start of the picture, the restarts, TEM.
bool standsAlone(int marker) { return marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01; }

class ScanCounter {
public:
    ScanCounter(ByteSource& in, std::uint64_t enough) : in_(in), enough_(enough) {}

    std::uint64_t count() {
        if (in_.readByte() != 0xFF || in_.readByte() != 0xD8)
            return 0;
        int marker = nextMarker();
        while (marker >= 0 && marker != kEndOfPicture && counted_ < enough_) {
            if (standsAlone(marker)) {
                marker = nextMarker();
                continue;
            }
            const int high = in_.readByte(), low = in_.readByte();
            if (low < 0 || (high << 8 | low) < 2 || !in_.skip(std::uint64_t(high << 8 | low) - 2))
                break;
            marker = marker == kStartOfScan ? markerAfterEntropyData() : nextMarker();
        }
        return counted_;
    }

private:
    // The next marker's code, past any bytes before it; -1 at the end of the data.
    int nextMarker() {
        int b;
        do {
            while ((b = in_.readByte()) >= 0 && b != 0xFF) {
            }
            while (b == 0xFF)
                b = in_.readByte();
        } while (b == 0x00);
        return b;
    }

    // Counts a scan's coded bytes up to the marker that ends them: stuffed zeros and restart
    // markers belong to the data.
    int markerAfterEntropyData() {
        int b = in_.readByte();
        while (b >= 0 && counted_ < enough_) {
            if (b != 0xFF) {
                ++counted_;
                b = in_.readByte();
                continue;
            }
            while (b == 0xFF)
                b = in_.readByte();
            if (b != 0x00 && !(b >= 0xD0 && b <= 0xD7))
                return b;
            counted_ += 2;
            b = in_.readByte();
        }
        return -1;
    }

    ByteSource& in_;
    const std::uint64_t enough_;
    std::uint64_t counted_ = 0;
};

}  // namespace

std::uint64_t jpegScanBytes(ByteSource& in, std::uint64_t enough) { return ScanCounter(in, enough).count(); }
