// Flips, rotations and nearest-pixel resampling of whole images.
#include <algorithm>
#include <vector>

#include "core/dibimage.h"
#include "core/image_lock.h"

// Mirrors, turns and resizes the picture in its locked block. Flips swap pixels or rows in place,
// while a quarter turn and Resize fill a new block that then replaces the old one. Both flips and
// Rotate keep one order: jpegSourceStillHolds is asked before any pixel moves, because it may hash
// the pixels, and noteTurn records the step afterwards. A failed change returns before noteTurn,
// so the JPEG record stays as it was.
bool DIBImage::FlipHorizontal() {
    const bool wasSource = jpegSourceStillHolds(*this);
    if (!mirrorEachRow())
        return false;
    noteTurn(*this, wasSource, PictureTurn{}.thenFlipH());
    return true;
}

bool DIBImage::mirrorEachRow() {
    ImageLock lock(*this);
    if (!lock)
        return false;
    const int w = Width(), h = Height();
    const int bpp = IsTrueColor() ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bits_ + std::uint64_t(y) * RowBytes();
        // The two ends close in until they meet: width 5 swaps columns 0 and 4, then 1 and 3, and
        // leaves column 2. All bytes of a pixel move together, so its channels keep their order.
        for (int i = 0, j = w - 1; i < j; ++i, --j)
            std::swap_ranges(row + i * bpp, row + i * bpp + bpp, row + j * bpp);
    }
    return true;
}

bool DIBImage::FlipVertical() {
    const bool wasSource = jpegSourceStillHolds(*this);
    if (!reverseRowOrder())
        return false;
    noteTurn(*this, wasSource, PictureTurn{}.thenFlipV());
    return true;
}

bool DIBImage::reverseRowOrder() {
    ImageLock lock(*this);
    if (!lock)
        return false;
    const std::uint64_t stride = RowBytes();
    // One spare row serves all the swaps. It is allocated before the first row moves, so a failure
    // here leaves the picture unchanged.
    Block buffer = Block::Allocate(stride);
    if (!buffer)
        return false;
    const int h = Height();
    for (int i = 0, j = h - 1; i < j; ++i, --j) {
        std::uint8_t* a = bits_ + std::uint64_t(i) * stride;
        std::uint8_t* b = bits_ + std::uint64_t(j) * stride;
        std::memcpy(buffer.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, buffer.data(), stride);
    }
    return true;
}

namespace {
// Quarter turn of the pixels in stored (bottom-up) rows. With the new block w rows of h
// pixels: clockwise, new row s column x is old row x column w - 1 - s; counter-clockwise,
// old row h - 1 - x column s. Walked in tiles so both sides stay in the cache.
template <int Bpp>
void rotatePixels(const std::uint8_t* in, std::uint64_t inStride, int w, int h, std::uint8_t* out,
                  std::uint64_t outStride, bool clockwise) {
    constexpr int kTile = 64;
    for (int s0 = 0; s0 < w; s0 += kTile) {
        const int s1 = std::min(s0 + kTile, w);
        for (int x0 = 0; x0 < h; x0 += kTile) {
            const int x1 = std::min(x0 + kTile, h);
            for (int s = s0; s < s1; ++s) {
                std::uint8_t* dst = out + std::uint64_t(s) * outStride;
                // For w = 3 and h = 2 clockwise, new row 0 reads old column 2 from rows 0 and 1;
                // counter-clockwise it reads old column 0 from rows 1 and 0.
                const int column = clockwise ? w - 1 - s : s;
                for (int x = x0; x < x1; ++x) {
                    const int row = clockwise ? x : h - 1 - x;
                    const std::uint8_t* src = in + std::uint64_t(row) * inStride + std::uint64_t(column) * Bpp;
                    std::uint8_t* d = dst + std::uint64_t(x) * Bpp;
                    for (int k = 0; k < Bpp; ++k)
                        d[k] = src[k];
                }
            }
        }
    }
}
}  // namespace

bool DIBImage::Rotate(bool clockwise) {
    const bool wasSource = jpegSourceStillHolds(*this);
    if (!turnQuarter(clockwise))
        return false;
    // A quarter turn clockwise is a transposition then a left-right flip.
    noteTurn(*this, wasSource, PictureTurn{.transposed = true, .flippedH = clockwise, .flippedV = !clockwise});
    return true;
}

// Works into a second block because sides and stride change. The old block is only read until
// SetHandle, so a failed allocation loses nothing.
bool DIBImage::turnQuarter(bool clockwise) {
    ImageLock lock(*this);
    if (!lock)
        return false;
    const int w = Width(), h = Height();
    const int bits = BitCount();
    const int bpp = bits / 8;
    const std::uint64_t oldStride = RowBytes();
    const std::uint64_t newStride = strideFor(h, bits);
    // Must match the layout of the current block, as it gives both the bytes to copy and the
    // offset of the new pixels. A compact table of 16 colours takes 64 bytes.
    const std::uint64_t colorBytes = compactColors_ ? std::uint64_t(NumColors()) * 4 : kColorAreaBytes;
    Block block = Block::Allocate(kInfoHeaderBytes + colorBytes + newStride * w);
    if (!block)
        return false;
    std::memcpy(block.data(), blockAddress_, kInfoHeaderBytes + colorBytes);
    auto* nh = reinterpret_cast<BitmapInfoHeader*>(block.data());
    nh->biWidth = h;
    nh->biHeight = w;
    nh->biSizeImage = std::uint32_t(newStride * w);
    std::uint8_t* out = block.data() + kInfoHeaderBytes + colorBytes;
    if (bpp == 3)
        rotatePixels<3>(bits_, oldStride, w, h, out, newStride, clockwise);
    else
        rotatePixels<1>(bits_, oldStride, w, h, out, newStride, clockwise);
    // The lock belongs to the old block, so it is given back before that block is replaced.
    lock.release();
    SetHandle(std::move(block));
    return true;
}

// Fills rectangle d of this image from rectangle r of the source. Neither is clipped here, so both
// must lie inside their images.
bool DIBImage::Resample(const Rect& d, const DIBImage& source, const Rect& r) {
    const DIBImage& src = source;
    ImageLock lock(*this);
    if (!lock)
        return false;
    ImageLock sourceLock(src);
    if (!sourceLock)
        return false;
    const int dw = d.width(), dh = d.height(), rw = r.width(), rh = r.height();
    const bool srcTrue = src.IsTrueColor(), dstTrue = IsTrueColor();
    const int H = Height(), SH = src.Height();
    const std::uint64_t dStride = RowBytes(), sStride = src.RowBytes();
    // Column map, computed once.
    std::vector<int> column(std::max(dw, 0));
    // The 64-bit product keeps large sizes from overflowing. Stretching 4 columns to 8 gives
    // offsets 0, 0, 1, 1, 2, 2, 3, 3, and the last one stays below rw. With dw at 0 the loop never
    // divides.
    for (int j = 0; j < dw; ++j)
        column[j] = r.left + int(std::int64_t(j) * rw / dw);
    std::uint8_t translate[256];
    if (!srcTrue && !dstTrue) {
        // Both tables stay fixed during the call, so the nearest match is found once per colour
        // instead of once per pixel.
        nearestIndexTable(src.ColorsPtr(), src.NumColors(), palette_, translate);
    }
    const RGBQuad* srcColors = src.ColorsPtr();
    for (int i = 0; i < dh; ++i) {
        // Stored rows counted from the bottom of each rectangle.
        const int dStored = (H - 1 - d.bottom) + i;
        // A source 10 rows high with r.bottom at 7 starts at stored row 2.
        const int sStored = (SH - 1 - r.bottom) + int(std::int64_t(i) * rh / dh);
        std::uint8_t* out = bits_ + std::uint64_t(dStored) * dStride;
        const std::uint8_t* in = src.bits_ + std::uint64_t(sStored) * sStride;
        if (srcTrue && dstTrue) {
            for (int j = 0; j < dw; ++j)
                std::memcpy(out + 3 * std::uint64_t(d.left + j), in + 3 * std::uint64_t(column[j]), 3);
        } else if (!srcTrue && !dstTrue) {
            for (int j = 0; j < dw; ++j)
                out[d.left + j] = translate[in[column[j]]];
        } else if (!srcTrue && dstTrue) {
            for (int j = 0; j < dw; ++j) {
                const RGBQuad& c = srcColors[in[column[j]]];
                std::uint8_t* p = out + 3 * std::uint64_t(d.left + j);
                p[0] = c.blue; p[1] = c.green; p[2] = c.red;
            }
        } else {
            for (int j = 0; j < dw; ++j) {
                const std::uint8_t* p = in + 3 * std::uint64_t(column[j]);
                out[d.left + j] = std::uint8_t(nearestPaletteIndex(palette_, p[2], p[1], p[0]));
            }
        }
    }
    return true;
}

bool DIBImage::Resize(int width, int height) {
    ImageLock lock(*this);
    if (!lock)
        return false;
    DIBImage temp(FillColor());
    // Same depth, colours and fill index as this image, so Resample takes one of its two
    // like-to-like branches.
    const bool ok = temp.Create(width, height, IsTrueColor(), ColorsPtr(), NumColors(), fillIndex_);
    DropUndo();
    if (!ok)
        return false;
    Rect all, whole;
    temp.GetBounds(all);
    GetBounds(whole);
    temp.Resample(all, *this, whole);
    lock.release();
    ReplaceKeepingUndo(temp);
    return true;
}
