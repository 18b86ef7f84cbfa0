/*
 * Builds, queries, fills and undoes changes to a bitmap held in one memory block: header, colour
 * table, then bottom-up rows. Code that needs pixel addresses locks the block first, while sizes
 * and colours are read straight from it. A copy of the colour table is kept beside the block and
 * must be rebuilt whenever the block or its table changes, since nearest-colour searches use the
 * copy. Locks are dropped before a block is moved, swapped or freed, because the cached addresses
 * point into it. Undo holds a single step, either a whole former block or a former colour area.
 */
#include "core/dibimage.h"

#include <algorithm>

#include "core/image_lock.h"
#include "core/uniform_palette.h"
#include "platform/host.h"

// A result of 0 is what the class takes as true colour, so a bit count other than 1, 4 or 8 also
// lands there unless biClrUsed is set. A stored count above 256 is cut to 256, the room in the
// colour area.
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

DIBImage::DIBImage(std::uint32_t fill) { fillColor_ = fill & 0x00FFFFFF; }

DIBImage::~DIBImage() { ReleaseLocks(); }

// ---- Life cycle ----

bool DIBImage::Create(int width, int height, bool trueColor, const RGBQuad* colors, int count, int index) {
    // The former picture and its undo copy go before the arguments are checked, so a refused size
    // also leaves the image empty.
    Clear();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const int bits = trueColor ? 24 : 8;
    // Rows are padded: 5 pixels at 24 bits are 120 bits, rounded up to 4 words, so 16 bytes. At
    // the largest sides a row takes 98304 bytes and the whole picture about 3.2 billion, which
    // still fits the 32-bit biSizeImage.
    const std::uint64_t imageBytes = strideFor(width, bits) * std::uint64_t(height);
    Block block = Block::Allocate(kInfoHeaderBytes + kColorAreaBytes + imageBytes);
    if (!block)
        return false;
    auto* h = reinterpret_cast<BitmapInfoHeader*>(block.data());
    h->biSize = kInfoHeaderBytes;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<std::uint16_t>(bits);
    h->biCompression = 0;
    h->biSizeImage = static_cast<std::uint32_t>(imageBytes);
    if (!trueColor) {
        count = std::clamp(count, 0, 256);
        auto* table = reinterpret_cast<RGBQuad*>(block.data() + kInfoHeaderBytes);
        if (colors)
            std::memcpy(table, colors, std::size_t(count) * sizeof(RGBQuad));
        else
            MakeUniformPalette(table, count == 0 ? 256 : count);
        // A count of 0 stands for the full 256 entries.
        h->biClrUsed = h->biClrImportant = count == 0 ? 256 : count;
        fillIndex_ = index;
    }
    block_ = std::move(block);
    compactColors_ = false;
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

// Locks go first, while block_ still holds the block they belong to. Format, fill colour, fill
// index and the undo switch survive.
void DIBImage::Clear() {
    ReleaseLocks();
    DropUndo();
    block_.Free();
    compactColors_ = false;
    metadata_ = {};
    origin_ = ImageOrigin{};
    RebuildPalette();
}

// Hands the block to the caller and drops the undo copy, so an undo step meant to survive has to
// be set after this call. The compact flag is left for the caller to settle.
Block DIBImage::TakeHandle() {
    ReleaseLocks();
    Block out = std::move(block_);
    DropUndo();
    RebuildPalette();
    return out;
}

void DIBImage::SetHandle(Block block) {
    ReleaseLocks();
    block_ = std::move(block);
    if (block_)
        RebuildPalette();
    else
        palette_.clear();
}

Block DIBImage::Duplicate() const { return block_.Duplicate(); }

// The source must be another image, because this one is emptied before the copy is taken. Undo
// copy and origin are not carried over, and a failed duplicate leaves the image empty.
bool DIBImage::CopyFrom(const DIBImage& source) {
    Clear();
    block_ = source.Duplicate();
    if (!block_)
        return false;
    compactColors_ = source.compactColors_;
    RebuildPalette();
    fillColor_ = source.fillColor_;
    fillIndex_ = source.fillIndex_;
    format_ = source.format_;
    metadata_ = source.metadata_;
    return true;
}

// ---- Locking ----

bool DIBImage::Lock() {
    if (!block_)
        return false;
    // Locks nest: only the first takes the address from the block, and each later one just needs
    // its own Unlock.
    if (lockCount_++ > 0)
        return true;
    blockAddress_ = block_.Lock();
    if (!blockAddress_) {
        lockCount_ = 0;
        return false;
    }
    headerAddress_ = blockAddress_;
    colorsAddress_ = blockAddress_ + kInfoHeaderBytes;
    // With 16 colours the pixels start at 40 + 64 = 104 in a compact block, but at 40 + 1024 =
    // 1064 in a normal one.
    bits_ = colorsAddress_ + (compactColors_ ? NumColors() * 4 : kColorAreaBytes);
    return true;
}

void DIBImage::Unlock() {
    if (lockCount_ <= 0)
        return;
    if (--lockCount_ == 0) {
        block_.Unlock();
        blockAddress_ = headerAddress_ = colorsAddress_ = bits_ = nullptr;
    }
}

// Ends all nested locks at once. The block is unlocked a single time because only the outermost
// Lock locked it.
void DIBImage::ReleaseLocks() {
    if (lockCount_ > 0) {
        block_.Unlock();
        blockAddress_ = headerAddress_ = colorsAddress_ = bits_ = nullptr;
    }
    lockCount_ = 0;
}

// ---- Queries ----

bool DIBImage::GetSize(int& width, int& height) const {
    if (!block_) {
        width = height = 0;
        return false;
    }
    // Sides are read back as signed 16-bit values, which the limit of 32767 in Create fits
    // exactly.
    width = static_cast<std::int16_t>(header()->biWidth);
    height = static_cast<std::int16_t>(header()->biHeight);
    return true;
}

int DIBImage::Width() const { return block_ ? static_cast<std::int16_t>(header()->biWidth) : 0; }
int DIBImage::Height() const { return block_ ? static_cast<std::int16_t>(header()->biHeight) : 0; }

// Right and bottom are inclusive, so a 10 by 5 image gives 0, 0, 9, 4. The rectangle of an empty
// image therefore reads as one pixel, not none, which is why the fills test the block before they
// clip.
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

int DIBImage::NumColors() const { return block_ ? numColorsOf(*header()) : 0; }
int DIBImage::BitCount() const { return block_ ? header()->biBitCount : 0; }

std::uint32_t DIBImage::ColorTableBytes(bool fourByteEntries) const {
    return std::uint32_t(NumColors()) * (fourByteEntries ? 4 : 3);
}

std::uint64_t DIBImage::RowBytes() const { return block_ ? strideFor(Width(), BitCount()) : 0; }
std::uint64_t DIBImage::ImageBytes() const { return RowBytes() * std::uint64_t(std::max(Height(), 0)); }

int DIBImage::MinimalBitCount() const {
    int n = NumColors();
    if (n == 0) return 24;
    if (n <= 2) return 1;
    if (n <= 16) return 4;
    return BitCount();
}

std::uint64_t DIBImage::MinimalRowBytes() const { return block_ ? strideFor(Width(), MinimalBitCount()) : 0; }
std::uint64_t DIBImage::MinimalImageBytes() const {
    return MinimalRowBytes() * std::uint64_t(std::max(Height(), 0));
}
// Size with the pixels packed to the fewest bits the colour count allows. For 100 by 50 pixels in
// 16 colours, rows take 52 bytes at 4 bits, so 40 + 64 + 2600 = 2704 with four-byte entries, or
// 2688 with three-byte ones.
std::uint64_t DIBImage::PackedBytes(bool fourByteEntries) const {
    return kInfoHeaderBytes + ColorTableBytes(fourByteEntries) + MinimalImageBytes();
}

bool DIBImage::IsReady() const { return bool(block_); }

// ---- Colours ----

bool DIBImage::GetColors(RGBQuad* destination) const {
    if (!block_)
        return false;
    std::memcpy(destination, block_.data() + kInfoHeaderBytes, std::size_t(NumColors()) * 4);
    return true;
}

bool DIBImage::SetColors(const RGBQuad* source) {
    if (!block_)
        return false;
    std::memcpy(block_.data() + kInfoHeaderBytes, source, std::size_t(NumColors()) * 4);
    RebuildPalette();
    return true;
}

// The host is told even when the palette ends up empty, as for true colour or no block.
void DIBImage::RebuildPalette() {
    palette_.clear();
    if (block_) {
        int n = NumColors();
        if (n > 0) {
            const auto* table = reinterpret_cast<const RGBQuad*>(block_.data() + kInfoHeaderBytes);
            palette_.assign(table, table + n);
        }
    }
    host().imagePaletteChanged(*this);
}

void DIBImage::SetFillColor(std::uint32_t bgr0) {
    fillColor_ = bgr0 & 0x00FFFFFF;
}

void DIBImage::FillRect(Rect& rect) {
    if (IsTrueColor())
        FillRectColor(rect, fillColor_);
    else
        FillRectIndex(rect, fillIndex_);
}

// Hands true-colour images to FillRectColor, which hands palette images back here; the two tests
// are opposite, so the calls cannot circle. The caller's rectangle is left clipped to the image.
void DIBImage::FillRectIndex(Rect& rect, int index) {
    if (!block_)
        return;
    if (IsTrueColor()) {
        FillRectColor(rect, fillColor_);
        return;
    }
    if (!ClipToBounds(rect))
        return;
    ImageLock lock(*this);
    if (!lock)
        return;
    // An index outside the colour table falls back to entry 0, so no pixel written here points
    // past the table.
    const std::uint8_t value = (index >= 0 && index < NumColors()) ? std::uint8_t(index) : 0;
    for (int y = rect.top; y <= rect.bottom; ++y)
        std::memset(RowPtr(y) + rect.left, value, std::size_t(rect.width()));
}

void DIBImage::FillRectColor(Rect& rect, std::uint32_t bgr0) {
    if (!block_)
        return;
    if (!IsTrueColor()) {
        FillRectIndex(rect, nearestPaletteIndex(palette_, bgrRed(bgr0), bgrGreen(bgr0), bgrBlue(bgr0)));
        return;
    }
    if (!ClipToBounds(rect))
        return;
    ImageLock lock(*this);
    if (!lock)
        return;
    const std::uint8_t b = bgrBlue(bgr0), g = bgrGreen(bgr0), r = bgrRed(bgr0);
    for (int y = rect.top; y <= rect.bottom; ++y) {
        std::uint8_t* p = RowPtr(y) + 3 * std::size_t(rect.left);
        for (int x = rect.left; x <= rect.right; ++x, p += 3) {
            p[0] = b; p[1] = g; p[2] = r;
        }
    }
}

// ---- Undo ----

void DIBImage::DropUndo() {
    if (undoKind_ == kUndoImage)
        undoBlock_.Free();
    undoKind_ = kNoUndo;
}

// Takes ownership of the block. With undo switched off it is freed at once, and an empty block
// just leaves no undo.
void DIBImage::SetUndoImage(Block block) {
    DropUndo();
    undoBlock_ = std::move(block);
    if (undoBlock_) {
        undoKind_ = kUndoImage;
        if (!undoEnabled_)
            DropUndo();
    }
}

void DIBImage::SaveColorsForUndo(const std::uint8_t* colorArea) {
    DropUndo();
    if (!colorArea)
        return;
    // Copies the full 1024 bytes whatever the colour count, so the caller's area must be that
    // long.
    std::memcpy(savedColors_, colorArea, kColorAreaBytes);
    undoKind_ = kUndoColors;
    if (!undoEnabled_)
        DropUndo();
}

// Exchanges the current and the saved state instead of copying one way, so a second call redoes
// what the first undid. The callback runs last, when block and palette already match.
void DIBImage::Undo() {
    if (undoKind_ == kNoUndo)
        return;
    ReleaseLocks();
    if (undoKind_ == kUndoImage) {
        block_.swap(undoBlock_);
    } else if (ImageLock lock(*this); lock) {
        // A compact block has only NumColors entries before its pixels.
        const std::size_t bytes = compactColors_ ? std::size_t(NumColors()) * 4 : kColorAreaBytes;
        std::memcpy(swapColors_, colorsAddress_, bytes);
        std::memcpy(colorsAddress_, savedColors_, bytes);
        std::memcpy(savedColors_, swapColors_, bytes);
    }
    RebuildPalette();
    if (undoKind_ == kUndoImage && onImageUndone_)
        onImageUndone_(*this);
}

void DIBImage::ReplaceKeepingUndo(DIBImage& result) {
    const std::uint32_t keepColor = fillColor_;
    const int keepIndex = fillIndex_;
    // The order matters: taking the old block drops the earlier undo copy, then the old block
    // becomes the new one, and SetHandle leaves it alone.
    SetUndoImage(TakeHandle());
    SetHandle(result.TakeHandle());
    compactColors_ = false;
    fillColor_ = keepColor;
    fillIndex_ = keepIndex;
}

void DIBImage::ClearKeepingUndo() {
    SetUndoImage(TakeHandle());
    compactColors_ = false;
    RebuildPalette();
}

void DIBImage::SwapPicture(DIBImage& other) {
    // Lock counts and cached addresses are not exchanged, so both images must be unlocked before
    // their blocks change places.
    ReleaseLocks();
    other.ReleaseLocks();
    std::swap(block_, other.block_);
    std::swap(undoBlock_, other.undoBlock_);
    std::swap(savedColors_, other.savedColors_);
    std::swap(swapColors_, other.swapColors_);
    std::swap(palette_, other.palette_);
    std::swap(undoKind_, other.undoKind_);
    std::swap(format_, other.format_);
    std::swap(compactColors_, other.compactColors_);
    std::swap(metadata_, other.metadata_);
    std::swap(origin_, other.origin_);
}

void DIBImage::SetUndoEnabled(bool enabled) {
    undoEnabled_ = enabled;
    if (!enabled)
        DropUndo();
}
