// Colour reduction of whole images on the colour mapper: each builds its result in a
// temporary image and moves that block in, so running out of memory leaves the image as it was.

#include <algorithm>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "services/progress.h"

namespace {

// Converts pictures to a colour table of up to 256 entries, or back to true colour, with the
// ColorMapper carrying state between two passes. First it gets a colour map: selected from the
// picture's own rows, loaded as the Windows colours, or handed in by the caller. Then the rows are
// mapped to indexes, plain or dithered, through addresses that Locked supplies. WaitCursor ends
// the wait cursor on every return path and cannot be copied, so each begin has one end.
class WaitCursor {
public:
    WaitCursor() { beginWaitCursor(); }
    ~WaitCursor() { endWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Keeps an image locked for the life of the object.
class Locked {
public:
    explicit Locked(const DIBImage& image) : image_(image), lock_(image) {}
    explicit operator bool() const { return bool(lock_); }
    // Rows count in block order and are not checked against the height. The address is good only
    // while lock_ holds, so test the object first.
    std::uint8_t* row(int stored) const { return image_.BitsPtr() + std::uint64_t(stored) * image_.RowBytes(); }

private:
    const DIBImage& image_;
    ImageLock lock_;
};

// Maps every stored row of a true-colour source into the 8-bit target with the mapper's
// current colour map.
void mapTrueColorRows(ColorMapper& mapper, const Locked& from, const Locked& to, int width, int height, bool dither) {
    // The dither state is reset once, ahead of row 0 and not between rows, so what one row leaves
    // behind can reach the next.
    if (dither)
        mapper.ResetDither();
    for (int y = 0; y < height; ++y) {
        if (dither)
            mapper.DitherRowRGB(from.row(y), to.row(y), width);
        else
            mapper.MapRowRGB(from.row(y), to.row(y), width);
    }
}

// Rows hold table indexes here, so the mapper needs the source palette as well as the colour map.
// MapToPalette passes one image as both from and to, which rewrites each row in place.
void mapIndexedRows(ColorMapper& mapper, const Locked& from, const Locked& to, int width, int height, bool dither) {
    if (dither)
        mapper.ResetDither();
    for (int y = 0; y < height; ++y) {
        if (dither)
            mapper.DitherRowIndexed(from.row(y), to.row(y), width);
        else
            mapper.MapRowIndexed(from.row(y), to.row(y), width);
    }
}

// An 8-bit image of the given size holding the mapper's colour map.
bool createForColormap(DIBImage& target, ColorMapper& mapper, int width, int height) {
    if (!target.Create(width, height, false, mapper.ColormapEntries(), mapper.ColormapCount(), 0))
        return false;
    target.SetColors(mapper.ColormapEntries());
    return true;
}

}  // namespace

// The table size n is limited to 256, and 0 asks for true colour. NumColors() is 0 for a
// true-colour picture, so the two counts choose the branch: 256 to 16 remaps, 16 to 64 only
// extends the table, 16 to 0 expands each index to three bytes. With useWindowsColors a palette
// picture goes to the last branch whatever n is.
bool DIBImage::ReduceColors(ColorMapper& mapper, int n, bool dither, bool useWindowsColors) {
    if (!block_)
        return false;
    WaitCursor wait;
    n = std::clamp(n, 0, 256);
    const int width = Width(), height = Height();
    const int colors = NumColors();
    Locked self(*this);
    if (!self)
        return false;
    DIBImage result(FillColor());

    if (colors == 0) {
        if (n == 0)
            return false;
        if (useWindowsColors) {
            mapper.LoadWindowsColors();
        } else {
            // The cache is cleared so that colours from an earlier picture do not count, and all
            // rows are added before SelectColors makes its choice.
            mapper.ClearColorCache();
            for (int y = 0; y < height; ++y)
                mapper.AddRowRGB(self.row(y), width);
            mapper.SelectColors(n);
        }
        if (!createForColormap(result, mapper, width, height))
            return false;
        Locked to(result);
        mapTrueColorRows(mapper, self, to, width, height, dither);
    } else if (n == colors && !useWindowsColors) {
        return true;
    } else if (n == 0 && !useWindowsColors) {
        // Back to true colour: every pixel takes its colour-table colour.
        if (!result.Create(width, height, true, nullptr, 0, 0))
            return false;
        Locked to(result);
        const RGBQuad* table = ColorsPtr();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = self.row(y);
            std::uint8_t* out = to.row(y);
            for (int x = 0; x < width; ++x, out += 3) {
                const RGBQuad& c = table[in[x]];
                out[0] = c.blue;
                out[1] = c.green;
                out[2] = c.red;
            }
        }
    } else if (colors < n && !useWindowsColors) {
        // Only the count grows; the new entries are black.
        if (!compactColors_) {
            // Going from 16 to 64 colours clears entries 16 to 63. The indexes in the pixels stay
            // valid, so no row is touched.
            std::fill(ColorsPtr() + colors, ColorsPtr() + n, RGBQuad{});
            HeaderPtr()->biClrUsed = HeaderPtr()->biClrImportant = std::uint32_t(n);
            RebuildPalette();
            return true;
        }
        // A compact colour area has no room for more entries: copy into a full one.
        RGBQuad table[256] = {};
        std::memcpy(table, ColorsPtr(), std::size_t(colors) * sizeof(RGBQuad));
        if (!result.Create(width, height, false, table, n, 0))
            return false;
        Locked to(result);
        // Indexes keep their meaning, so rows are copied unmapped, and only width bytes of each,
        // without the padding.
        for (int y = 0; y < height; ++y)
            std::memcpy(to.row(y), self.row(y), std::size_t(width));
    } else {
        mapper.SetSourcePalette(ColorsPtr(), colors);
        if (useWindowsColors) {
            mapper.LoadWindowsColors();
        } else {
            mapper.ClearColorCache();
            for (int y = 0; y < height; ++y)
                mapper.AddRowIndexed(self.row(y), width);
            mapper.SelectColors(n);
        }
        if (!createForColormap(result, mapper, width, height))
            return false;
        Locked to(result);
        mapIndexedRows(mapper, self, to, width, height, dither);
    }
    ReleaseLocks();
    // The new block has a full colour area, and the flag must say so because turnQuarter works out
    // the pixel offset from it.
    compactColors_ = false;
    SetHandle(result.TakeHandle());
    return true;
}

// Runs the same two passes as the true-colour branch of ReduceColors, but reads them from source
// and puts the result in this image. Here n = 0 is refused instead of meaning true colour.
bool DIBImage::QuantizeFrom(ColorMapper& mapper, const DIBImage& source, int n, bool dither, bool useWindowsColors) {
    if (n <= 0 || !source.block_ || !source.IsTrueColor())
        return false;
    WaitCursor wait;
    n = std::min(n, 256);
    const int width = source.Width(), height = source.Height();
    Locked from(source);
    if (!from)
        return false;
    if (useWindowsColors) {
        mapper.LoadWindowsColors();
    } else {
        mapper.ClearColorCache();
        for (int y = 0; y < height; ++y)
            mapper.AddRowRGB(from.row(y), width);
        mapper.SelectColors(n);
    }
    DIBImage result(source.FillColor());
    if (!createForColormap(result, mapper, width, height))
        return false;
    {
        Locked to(result);
        mapTrueColorRows(mapper, from, to, width, height, dither);
    }
    ReleaseLocks();
    compactColors_ = false;
    SetHandle(result.TakeHandle());
    return true;
}

// Maps to a table the caller supplies instead of selecting one. The n = 0 case goes to
// ReduceColors before colors is tested, so only then may the pointer be null.
bool DIBImage::MapToPalette(ColorMapper& mapper, int n, bool dither, const RGBQuad* colors) {
    if (!block_)
        return false;
    if (n == 0)
        return ReduceColors(mapper, 0, false, false);
    if (!colors)
        return false;
    n = std::min(n, 256);
    const int width = Width(), height = Height();

    if (IsTrueColor()) {
        WaitCursor wait;
        mapper.SetColormap(colors, n);
        DIBImage result(FillColor());
        if (!result.Create(width, height, false, colors, n, 0))
            return false;
        {
            Locked from(*this), to(result);
            if (!from || !to)
                return false;
            mapTrueColorRows(mapper, from, to, width, height, dither);
        }
        result.SetColors(colors);
        ReleaseLocks();
        compactColors_ = false;
        SetHandle(result.TakeHandle());
        return true;
    }

    const int own = NumColors();
    // The counts are compared first, so memcmp stays within the entries in use. All four bytes
    // matter: a different reserved byte alone leads to a new mapping.
    if (own == n && std::memcmp(block_.data() + kInfoHeaderBytes, colors, std::size_t(n) * sizeof(RGBQuad)) == 0)
        return true;
    if (compactColors_ && own != n) {
        // The colour area must have room for n entries before the rows are touched.
        RGBQuad table[256] = {};
        std::memcpy(table, block_.data() + kInfoHeaderBytes, std::size_t(own) * sizeof(RGBQuad));
        DIBImage full(FillColor());
        if (!full.Create(width, height, false, table, own, 0))
            return false;
        {
            Locked from(*this), to(full);
            if (!from || !to)
                return false;
            for (int y = 0; y < height; ++y)
                std::memcpy(to.row(y), from.row(y), std::size_t(width));
        }
        ReleaseLocks();
        compactColors_ = false;
        SetHandle(full.TakeHandle());
    }
    WaitCursor wait;
    {
        Locked self(*this);
        if (!self)
            return false;
        // The old table describes the pixels until the rows are mapped, so SetColors writes the
        // new one only afterwards.
        mapper.SetSourcePalette(ColorsPtr(), own);
        mapper.SetColormap(colors, n);
        mapIndexedRows(mapper, self, self, width, height, dither);
        // The count is stored before SetColors, which is passed no count of its own.
        HeaderPtr()->biClrUsed = HeaderPtr()->biClrImportant = std::uint32_t(n);
    }
    SetColors(colors);
    return true;
}
