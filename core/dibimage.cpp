#include "core/dibimage.h"

#include <algorithm>

#include "core/uniform_palette.h"
#include "platform/host.h"

int numColorsOf(const BitmapInfoHeader& h) {
    if (h.biBitCount > 8)
        return 0;
    if (h.biClrUsed != 0)
        return static_cast<int>(std::min<std::uint32_t>(h.biClrUsed, 256));
    switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

DIBImage::DIBImage(std::uint32_t fill) { fillColor = fill & 0x00FFFFFF; }

DIBImage::~DIBImage() {
    ReleaseLocks();
    FreeRowBuffer();
}

// ---- Life cycle ----

bool DIBImage::Create(int width, int height, bool trueColor, const RGBQuad* colors, int count, int index) {
    Clear();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const int bits = trueColor ? 24 : 8;
    const std::uint64_t imageBytes = strideFor(width, bits) * std::uint64_t(height);
    Block block = Block::Allocate(kHeaderBytes + kColorAreaBytes + imageBytes);
    if (!block)
        return false;
    auto* h = reinterpret_cast<BitmapInfoHeader*>(block.data());
    h->biSize = kHeaderBytes;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<std::uint16_t>(bits);
    h->biCompression = 0;
    h->biSizeImage = static_cast<std::uint32_t>(imageBytes);
    if (!trueColor) {
        count = std::clamp(count, 0, 256);
        auto* table = reinterpret_cast<RGBQuad*>(block.data() + kHeaderBytes);
        if (colors)
            std::memcpy(table, colors, std::size_t(count) * sizeof(RGBQuad));
        else
            MakeUniformPalette(table, count == 0 ? 256 : count);
        h->biClrUsed = h->biClrImportant = count == 0 ? 256 : count;
        fillIndex = index;
    }
    hDib = std::move(block);
    compactColors = false;
    RebuildPalette();
    return true;
}

bool DIBImage::CreateFilled(int width, int height, bool trueColor, const RGBQuad* colors, int count, int index) {
    if (!Create(width, height, trueColor, colors, count, index))
        return false;
    Rect r;
    GetBounds(r);
    FillRect(r);
    return true;
}

void DIBImage::Clear() {
    ReleaseLocks();
    DropUndo();
    hDib.Free();
    compactColors = false;
    RebuildPalette();
}

Block DIBImage::TakeHandle() {
    ReleaseLocks();
    Block out = std::move(hDib);
    DropUndo();
    RebuildPalette();
    return out;
}

void DIBImage::SetHandle(Block block) {
    ReleaseLocks();
    hDib = std::move(block);
    if (hDib)
        RebuildPalette();
    else
        hPalette.clear();
}

Block DIBImage::Duplicate() const { return hDib.Duplicate(); }

bool DIBImage::CopyFrom(const DIBImage& source) {
    Clear();
    hDib = source.Duplicate();
    if (!hDib)
        return false;
    compactColors = source.compactColors;
    RebuildPalette();
    fillColor = source.fillColor;
    fillIndex = source.fillIndex;
    format = source.format;
    probedWidth = source.probedWidth;
    probedHeight = source.probedHeight;
    return true;
}

// ---- Locking ----

bool DIBImage::Lock() {
    if (!hDib)
        return false;
    if (lockCount++ > 0)
        return true;
    lpBlock = hDib.Lock();
    if (!lpBlock) {
        lockCount = 0;
        return false;
    }
    lpHeader = lpBlock;
    lpColors = lpBlock + kHeaderBytes;
    lpBits = lpColors + (compactColors ? NumColors() * 4 : kColorAreaBytes);
    return true;
}

void DIBImage::Unlock() {
    if (lockCount <= 0)
        return;
    if (--lockCount == 0) {
        hDib.Unlock();
        lpBlock = lpHeader = lpColors = lpBits = nullptr;
    }
}

void DIBImage::ReleaseLocks() {
    if (lockCount > 0) {
        hDib.Unlock();
        lpBlock = lpHeader = lpColors = lpBits = nullptr;
    }
    lockCount = 0;
}

// ---- Queries ----

bool DIBImage::GetSize(int& width, int& height) const {
    if (!hDib) {
        width = height = 0;
        return false;
    }
    width = static_cast<std::int16_t>(header()->biWidth);
    height = static_cast<std::int16_t>(header()->biHeight);
    return true;
}

int DIBImage::Width() const { return hDib ? static_cast<std::int16_t>(header()->biWidth) : 0; }
int DIBImage::Height() const { return hDib ? static_cast<std::int16_t>(header()->biHeight) : 0; }

void DIBImage::GetBounds(Rect& rect) const {
    int w, h;
    if (!GetSize(w, h)) {
        rect = {0, 0, 0, 0};
        return;
    }
    rect = {0, 0, w - 1, h - 1};
}

bool DIBImage::ClipToBounds(Rect& rect) const {
    Rect bounds;
    GetBounds(bounds);
    return intersectRect(rect, bounds);
}

int DIBImage::NumColors() const { return hDib ? numColorsOf(*header()) : 0; }
int DIBImage::BitCount() const { return hDib ? header()->biBitCount : 0; }

std::uint32_t DIBImage::ColorTableBytes(bool fourByteEntries) const {
    return std::uint32_t(NumColors()) * (fourByteEntries ? 4 : 3);
}

std::uint64_t DIBImage::RowBytes() const { return hDib ? strideFor(Width(), BitCount()) : 0; }
std::uint64_t DIBImage::ImageBytes() const { return RowBytes() * std::uint64_t(std::max(Height(), 0)); }

int DIBImage::MinimalBitCount() const {
    int n = NumColors();
    if (n == 0) return 24;
    if (n <= 2) return 1;
    if (n <= 16) return 4;
    return BitCount();
}

std::uint64_t DIBImage::MinimalRowBytes() const { return hDib ? strideFor(Width(), MinimalBitCount()) : 0; }
std::uint64_t DIBImage::MinimalImageBytes() const {
    return MinimalRowBytes() * std::uint64_t(std::max(Height(), 0));
}
std::uint64_t DIBImage::PackedBytes(bool fourByteEntries) const {
    return kHeaderBytes + ColorTableBytes(fourByteEntries) + MinimalImageBytes();
}

bool DIBImage::IsReady() const { return hDib && ioState != IoState::Loading && !busy; }

// ---- Colours ----

bool DIBImage::GetColors(RGBQuad* destination) const {
    if (!hDib)
        return false;
    std::memcpy(destination, hDib.data() + kHeaderBytes, std::size_t(NumColors()) * 4);
    return true;
}

bool DIBImage::SetColors(const RGBQuad* source) {
    if (!hDib)
        return false;
    std::memcpy(hDib.data() + kHeaderBytes, source, std::size_t(NumColors()) * 4);
    RebuildPalette();
    return true;
}

void DIBImage::RebuildPalette() {
    hPalette.clear();
    if (hDib) {
        int n = NumColors();
        if (n > 0) {
            const auto* table = reinterpret_cast<const RGBQuad*>(hDib.data() + kHeaderBytes);
            hPalette.assign(table, table + n);
        }
    }
    host().imagePaletteChanged(*this);
}

void DIBImage::SetFillColor(std::uint32_t bgr0) {
    fillColor = bgr0 & 0x00FFFFFF;
}

void DIBImage::FillRect(Rect& rect) {
    if (IsTrueColor())
        FillRectColor(rect, fillColor);
    else
        FillRectIndex(rect, fillIndex);
}

void DIBImage::FillRectIndex(Rect& rect, int index) {
    if (!hDib)
        return;
    if (IsTrueColor()) {
        FillRectColor(rect, fillColor);
        return;
    }
    if (!ClipToBounds(rect) || !Lock())
        return;
    const std::uint8_t value = (index >= 0 && index < NumColors()) ? std::uint8_t(index) : 0;
    for (int y = rect.top; y <= rect.bottom; ++y)
        std::memset(RowPtr(y) + rect.left, value, std::size_t(rect.width()));
    Unlock();
}

void DIBImage::FillRectColor(Rect& rect, std::uint32_t bgr0) {
    if (!hDib)
        return;
    if (!IsTrueColor()) {
        FillRectIndex(rect, nearestPaletteIndex(hPalette, bgrRed(bgr0), bgrGreen(bgr0), bgrBlue(bgr0)));
        return;
    }
    if (!ClipToBounds(rect) || !Lock())
        return;
    const std::uint8_t b = bgrBlue(bgr0), g = bgrGreen(bgr0), r = bgrRed(bgr0);
    for (int y = rect.top; y <= rect.bottom; ++y) {
        std::uint8_t* p = RowPtr(y) + 3 * std::size_t(rect.left);
        for (int x = rect.left; x <= rect.right; ++x, p += 3) {
            p[0] = b; p[1] = g; p[2] = r;
        }
    }
    Unlock();
}

// ---- Files and row buffer ----

bool DIBImage::OpenForReading(bool closeAfter) {
    if (!hFile.OpenForReading(fileName))
        return false;
    if (closeAfter)
        hFile.Close();
    return true;
}

bool DIBImage::AllocRowBuffer(int width, bool trueColor) {
    FreeRowBuffer();
    hRowBuffer = Block::Allocate(strideFor(std::max(width, 1), trueColor ? 24 : 8));
    lpRowBuffer = hRowBuffer.data();
    return lpRowBuffer != nullptr;
}

void DIBImage::FreeRowBuffer() {
    hRowBuffer.Free();
    lpRowBuffer = nullptr;
}

// ---- Undo ----

void DIBImage::DropUndo() {
    if (undoKind == kUndoImage)
        hUndo.Free();
    undoKind = kNoUndo;
}

void DIBImage::SetUndoImage(Block block) {
    DropUndo();
    hUndo = std::move(block);
    if (hUndo) {
        undoKind = kUndoImage;
        if (!undoEnabled)
            DropUndo();
    }
}

void DIBImage::SaveColorsForUndo(const std::uint8_t* colorArea) {
    DropUndo();
    if (!colorArea)
        return;
    std::memcpy(savedColors, colorArea, kColorAreaBytes);
    undoKind = kUndoColors;
    if (!undoEnabled)
        DropUndo();
}

void DIBImage::Undo() {
    if (undoKind == kNoUndo)
        return;
    ReleaseLocks();
    if (undoKind == kUndoImage) {
        hDib.swap(hUndo);
    } else if (Lock()) {
        // A compact block has only NumColors entries before its pixels.
        const std::size_t bytes = compactColors ? std::size_t(NumColors()) * 4 : kColorAreaBytes;
        std::memcpy(swapColors, lpColors, bytes);
        std::memcpy(lpColors, savedColors, bytes);
        std::memcpy(savedColors, swapColors, bytes);
        Unlock();
    }
    RebuildPalette();
    if (undoKind == kUndoImage && onImageUndone)
        onImageUndone(*this);
}

void DIBImage::ReplaceKeepingUndo(DIBImage& result) {
    const std::uint32_t keepColor = fillColor;
    const int keepIndex = fillIndex;
    SetUndoImage(TakeHandle());
    SetHandle(result.TakeHandle());
    compactColors = false;
    fillColor = keepColor;
    fillIndex = keepIndex;
}

void DIBImage::SetUndoEnabled(bool enabled) {
    undoEnabled = enabled;
    if (!enabled)
        DropUndo();
}
