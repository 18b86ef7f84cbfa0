#pragma once
// One raster image in the layout of a device-independent bitmap: a 40-byte header,
// a colour area of 1024 bytes (256 entries blue, green, red, 0) and bottom-up pixel
// rows padded to 4 bytes, all in one block that the image owns. Inside the program an
// image has 8 bits per pixel (1 to 256 colours) or 24 bits per pixel (blue, green, red).

#include <cstdint>
#include <cstring>
#include <string>

#include "core/image_metadata.h"
#include "core/image_origin.h"
#include "core/palette.h"
#include "core/rect.h"
#include "platform/block.h"
#include "services/paste_options.h"

class ColorMapper;

// The 40-byte information header at the start of every image block.
#pragma pack(push, 1)
struct BitmapInfoHeader {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
#pragma pack(pop)
// The image block starts with the info header; a bitmap file puts its file header first.
inline constexpr int kInfoHeaderBytes = 40;
static_assert(sizeof(BitmapInfoHeader) == kInfoHeaderBytes);
inline constexpr int kColorAreaBytes = 1024;
inline constexpr int kMaxSide = 32767;

// Bytes of one stored row of the given width and bit count, padded to 4 bytes.
inline std::uint64_t strideFor(std::int64_t width, int bits) {
    return std::uint64_t((width * bits + 31) / 32) * 4;
}

enum UndoKind : int { kNoUndo = 0, kUndoImage = 1, kUndoColors = 2 };

class DIBImage {
public:
    // The fill colour is the background colour that true-colour fills use.
    explicit DIBImage(std::uint32_t fillColor = 0x00FFFFFF);
    ~DIBImage();
    DIBImage(const DIBImage&) = delete;
    DIBImage& operator=(const DIBImage&) = delete;

    // Life cycle
    bool Create(int width, int height, bool trueColor, const RGBQuad* colors, int count, int fillIndex);
    bool CreateFilled(int width, int height, bool trueColor, const RGBQuad* colors, int count, int fillIndex);
    void Clear();
    Block TakeHandle();
    void SetHandle(Block block);
    Block Duplicate() const;
    bool CopyFrom(const DIBImage& source);

    // Locking and addresses (valid only while locked)
    bool Lock();
    void Unlock();
    void ReleaseLocks();
    bool IsLocked() const { return lockCount_ > 0; }
    int LockCount() const { return lockCount_; }
    std::uint8_t* BlockPtr() const { return blockAddress_; }
    BitmapInfoHeader* HeaderPtr() const { return reinterpret_cast<BitmapInfoHeader*>(headerAddress_); }
    RGBQuad* ColorsPtr() const { return reinterpret_cast<RGBQuad*>(colorsAddress_); }
    std::uint8_t* BitsPtr() const { return bits_; }
    // The block itself: the view draws from it, and the readers build it in place.
    const Block& Handle() const { return block_; }
    Block& Handle() { return block_; }
    const Block& UndoHandle() const { return undoBlock_; }

    // Queries
    bool GetSize(int& width, int& height) const;
    int Width() const;
    int Height() const;
    void GetBounds(Rect& rect) const;
    bool ClipToBounds(Rect& rect) const;
    int NumColors() const;
    bool IsTrueColor() const { return NumColors() == 0; }
    int BitCount() const;
    std::uint32_t ColorTableBytes(bool fourByteEntries) const;
    std::uint32_t ColorAreaBytes() const { return kColorAreaBytes; }
    std::uint64_t RowBytes() const;
    std::uint64_t ImageBytes() const;
    int MinimalBitCount() const;
    std::uint64_t MinimalRowBytes() const;
    std::uint64_t MinimalImageBytes() const;
    std::uint64_t PackedBytes(bool fourByteEntries) const;
    bool IsReady() const;
    bool HasUndo() const { return undoKind_ != kNoUndo; }
    int UndoKind() const { return undoKind_; }
    bool IsEmpty() const { return block_.empty(); }

    // Colours and palette
    bool GetColors(RGBQuad* destination) const;
    bool SetColors(const RGBQuad* source);
    void RebuildPalette();
    const Palette& PaletteHandle() const { return palette_; }
    bool HasPalette() const { return !palette_.empty(); }
    void SetFillColor(std::uint32_t bgr0);
    void SetFillIndex(int index) { fillIndex_ = index; }
    std::uint32_t FillColor() const { return fillColor_; }
    int FillIndex() const { return fillIndex_; }
    void FillRect(Rect& rect);
    void FillRectIndex(Rect& rect, int index);
    void FillRectColor(Rect& rect, std::uint32_t bgr0);

    // The file format the image was read from, and that Save writes.
    void SetFormat(int f) { format_ = f; }
    int GetFormat() const { return format_; }
    void SetCompactColors(bool c) { compactColors_ = c; }
    bool HasCompactColors() const { return compactColors_; }
    // What the file held beside the pixels; a new or cleared image holds nothing.
    const ImageMetadata& Metadata() const { return metadata_; }
    ImageMetadata& Metadata() { return metadata_; }
    // The colour profile the reader converted by and the JPEG source for lossless turns;
    // emptied with the image.
    ImageOrigin& Origin() { return origin_; }
    const ImageOrigin& Origin() const { return origin_; }

    // Undo primitives
    void DropUndo();
    void SetUndoImage(Block block);
    void SaveColorsForUndo(const std::uint8_t* colorArea);
    void Undo();
    void SetUndoEnabled(bool enabled);
    // Moves the block of a result built in a temporary image in; the old block becomes the
    // undo copy. Fill colour and fill index stay.
    void ReplaceKeepingUndo(DIBImage& result);
    // Empties the image; its block becomes the undo copy.
    void ClearKeepingUndo();
    // Exchanges the pictures, their undo copies, formats and colours with other; the fill
    // colours and the undo switches stay. A load that fails puts the former picture back so.
    void SwapPicture(DIBImage& other);
    bool UndoEnabled() const { return undoEnabled_; }
    // Called after an undo that exchanged whole images, to settle the selection.
    void SetOnImageUndone(void (*callback)(DIBImage&)) { onImageUndone_ = callback; }

    // Geometry
    bool FlipHorizontal();
    bool FlipVertical();
    bool Rotate(bool clockwise);
    bool Resample(const Rect& destination, const DIBImage& source, const Rect& sourceRect);
    bool Resize(int width, int height);
    bool Redimension(int width, int height);
    bool RedimensionToRect(const Rect& rect);
    bool CopyRegionFrom(const DIBImage& source, const Rect& rect);
    // Copies the source rectangle with its top-left corner at (x, y), clipped to both images;
    // differing colours are reconciled through the mapper as the options say.
    bool Paste(int x, int y, const DIBImage& source, const Rect& sourceRect, ColorMapper& mapper,
               const PasteOptions& options = {});

    // Colour reduction (on the colour mapper)
    bool ReduceColors(ColorMapper& mapper, int n, bool dither, bool useWindowsColors);
    bool QuantizeFrom(ColorMapper& mapper, const DIBImage& source, int n, bool dither, bool useWindowsColors);
    bool MapToPalette(ColorMapper& mapper, int n, bool dither, const RGBQuad* colors);

    // Address of picture row y (0 = top) while locked.
    std::uint8_t* RowPtr(int y) const { return bits_ + std::uint64_t(Height() - 1 - y) * RowBytes(); }

private:
    // The pixel work of the flips and the quarter turn, without the JPEG source's record.
    bool mirrorEachRow();
    bool reverseRowOrder();
    bool turnQuarter(bool clockwise);
    bool redimensionPixels(const Rect& rect);
    const BitmapInfoHeader* header() const { return reinterpret_cast<const BitmapInfoHeader*>(block_.data()); }

    Block block_;
    Block undoBlock_;
    std::uint8_t savedColors_[kColorAreaBytes] = {};  // the colour area an undo of colours puts back
    std::uint8_t swapColors_[kColorAreaBytes] = {};
    Palette palette_;
    int lockCount_ = 0;
    int undoKind_ = kNoUndo;
    // Addresses inside the block while it is locked.
    std::uint8_t* blockAddress_ = nullptr;
    std::uint8_t* headerAddress_ = nullptr;
    std::uint8_t* colorsAddress_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    std::uint32_t fillColor_ = 0x00FFFFFF;
    int fillIndex_ = 0;
    int format_ = 0;
    ImageOrigin origin_;
    bool compactColors_ = false;
    ImageMetadata metadata_;
    bool undoEnabled_ = true;
    void (*onImageUndone_)(DIBImage&) = nullptr;
};

// The colour count of a header: biClrUsed, or 2, 16, 256 for 1, 4, 8 bits; 0 above 8 bits.
int numColorsOf(const BitmapInfoHeader& h);
