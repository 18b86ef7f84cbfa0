#pragma once
// One raster image in the layout of a device-independent bitmap: a 40-byte header,
// a colour area of 1024 bytes (256 entries blue, green, red, 0) and bottom-up pixel
// rows padded to 4 bytes, all in one block that the image owns. Inside the program an
// image has 8 bits per pixel (1 to 256 colours) or 24 bits per pixel (blue, green, red).

#include <cstdint>
#include <cstring>
#include <string>

#include "core/palette.h"
#include "core/rect.h"
#include "platform/block.h"
#include "platform/file.h"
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
static_assert(sizeof(BitmapInfoHeader) == 40);

inline constexpr int kHeaderBytes = 40;
inline constexpr int kColorAreaBytes = 1024;
inline constexpr int kMaxSide = 32767;

// Bytes of one stored row of the given width and bit count, padded to 4 bytes.
inline std::uint64_t strideFor(std::int64_t width, int bits) {
    return std::uint64_t((width * bits + 31) / 32) * 4;
}

enum class IoState : std::uint16_t { Idle = 0, Loading = 1, Saving = 2 };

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
    bool IsLocked() const { return lockCount > 0; }
    std::uint8_t* BlockPtr() const { return lpBlock; }
    BitmapInfoHeader* HeaderPtr() const { return reinterpret_cast<BitmapInfoHeader*>(lpHeader); }
    RGBQuad* ColorsPtr() const { return reinterpret_cast<RGBQuad*>(lpColors); }
    std::uint8_t* BitsPtr() const { return lpBits; }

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
    bool HasUndo() const { return undoKind != kNoUndo; }
    bool IsEmpty() const { return hDib.empty(); }

    // Colours and palette
    bool GetColors(RGBQuad* destination) const;
    bool SetColors(const RGBQuad* source);
    void RebuildPalette();
    const Palette& PaletteHandle() const { return hPalette; }
    bool HasPalette() const { return !hPalette.empty(); }
    void SetFillColor(std::uint32_t bgr0);
    void SetFillIndex(int index) { fillIndex = index; }
    std::uint32_t FillColor() const { return fillColor; }
    int FillIndex() const { return fillIndex; }
    void FillRect(Rect& rect);
    void FillRectIndex(Rect& rect, int index);
    void FillRectColor(Rect& rect, std::uint32_t bgr0);

    // Files and row buffer
    bool OpenForReading(bool closeAfter);
    void SetFormat(int f) { format = f; }
    int GetFormat() const { return format; }
    void SetIoState(IoState s) { ioState = s; }
    IoState GetIoState() const { return ioState; }
    bool AllocRowBuffer(int width, bool trueColor);
    void FreeRowBuffer();
    std::uint8_t* RowBuffer() const { return lpRowBuffer; }
    void SetBusy(bool b) { busy = b; }
    void SetCompactColors(bool c) { compactColors = c; }
    bool HasCompactColors() const { return compactColors; }

    // Undo primitives
    void DropUndo();
    void SetUndoImage(Block block);
    void SaveColorsForUndo(const std::uint8_t* colorArea);
    void Undo();
    void SetUndoEnabled(bool enabled);
    // Moves the block of a result built in a temporary image in; the old block becomes the
    // undo copy. Fill colour and fill index stay.
    void ReplaceKeepingUndo(DIBImage& result);
    bool UndoEnabled() const { return undoEnabled; }
    // Called after an undo that exchanged whole images, to settle the selection.
    void (*onImageUndone)(DIBImage&) = nullptr;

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
    std::uint8_t* RowPtr(int y) const { return lpBits + std::uint64_t(Height() - 1 - y) * RowBytes(); }

    // Fields used directly by the readers and writers.
    Block hDib;
    Block hUndo;
    std::uint8_t savedColors[kColorAreaBytes] = {};
    std::uint8_t swapColors[kColorAreaBytes] = {};
    Palette hPalette;
    int lockCount = 0;
    int undoKind = kNoUndo;
    std::uint8_t* lpBlock = nullptr;
    std::uint8_t* lpHeader = nullptr;
    std::uint8_t* lpColors = nullptr;
    std::uint8_t* lpBits = nullptr;
    std::uint32_t fillColor = 0x00FFFFFF;
    int fillIndex = 0;
    int format = 0;
    FileHandle hFile;
    int probedWidth = 0, probedHeight = 0;
    IoState ioState = IoState::Idle;
    std::string fileName;
    Block hRowBuffer;
    std::uint8_t* lpRowBuffer = nullptr;
    bool compactColors = false;
    bool undoEnabled = true;
    bool busy = false;

private:
    const BitmapInfoHeader* header() const { return reinterpret_cast<const BitmapInfoHeader*>(hDib.data()); }
};

// The colour count of a header: biClrUsed, or 2, 16, 256 for 1, 4, 8 bits; 0 above 8 bits.
int numColorsOf(const BitmapInfoHeader& h);
