// Paste: a rectangle of one image into another, reconciling their colours when they differ.
#include <algorithm>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "core/paste_rows.h"
#include "services/paste_options.h"
#include "services/progress.h"

namespace {

// One paste in progress: both images locked, the span clipped.
class PasteJob {
public:
    // Both images must be locked and stay so while the job lives, because the row walks use their
    // addresses directly.
    PasteJob(DIBImage& destination, const DIBImage& source, const PasteSpan& span, ColorMapper& mapper,
             const PasteOptions& options)
        : dst_(destination), src_(source), span_(span), mapper_(mapper), options_(options),
          dstColors_(colorTableOf(destination)), srcColors_(colorTableOf(source)) {}

    bool run() {
        const bool srcTrue = src_.IsTrueColor(), dstTrue = dst_.IsTrueColor();
        // Equal depth and equal colours mean the stored bytes have the same meaning on both sides,
        // so they can be copied unchanged. True colour on both sides always qualifies.
        if (srcTrue == dstTrue && (dstTrue || sameColorTables(dst_, src_))) {
            copyRowsVerbatim(dst_, src_, span_);
            return true;
        }
        // A true-colour destination can hold any palette colour exactly, so the combine mode plays
        // no part.
        if (!srcTrue && dstTrue) {
            expandIntoTrueColor();
            return true;
        }
        if (!srcTrue)
            return pastePaletteIntoPalette();
        return pasteTrueColorIntoPalette();
    }

private:
    bool pastePaletteIntoPalette() {
        switch (options_.combineMode) {
        case kAdoptPasted: adoptPastedColors(); return true;
        case kKeepDestination: keepDestinationColors(); return true;
        case kMerge: mergeColors(); return true;
        default: return true;  // an unknown mode copies nothing
        }
    }

    bool pasteTrueColorIntoPalette() {
        switch (options_.combineMode) {
        // A true-colour source has no table to adopt, so both modes map its pixels onto the
        // destination's existing colours.
        case kAdoptPasted:
        case kKeepDestination:
            mapper_.SetColormap(dstColors_.entries, dstColors_.count);
            mapPastedRowsRGB();
            return true;
        case kMerge:
            mapper_.ClearColorCache();
            // Destination rows hold indices, so the mapper needs their colours before it can count
            // them; the source rows carry their colours themselves.
            mapper_.SetSourcePalette(dstColors_.entries, 256);
            forEachRow(dst_, [&](std::uint8_t* row, int n) { mapper_.AddRowIndexed(row, n); });
            // The whole source image is counted, not just the rectangle being pasted.
            forEachRow(src_, [&](std::uint8_t* row, int n) { mapper_.AddRowRGB(row, n); });
            mapper_.SelectColors(options_.colors);
            remapDestinationThroughOldColors();
            mapPastedRowsRGB();
            // The new table is written last: until both images are remapped, the destination's old
            // colours are still needed to read its pixels.
            takeMapperColors();
            return true;
        default: return true;
        }
    }

    // 500: the whole destination moves to the pasted image's colours.
    void adoptPastedColors() {
        if (options_.dither) {
            // The source palette says what the incoming indices mean, the colormap which colours
            // may come out. Here old destination colours go in and pasted colours come out.
            mapper_.SetSourcePalette(dstColors_.entries, 256);
            mapper_.SetColormap(srcColors_.entries, srcColors_.count);
            mapper_.ResetDither();
            forEachRow(dst_, [&](std::uint8_t* row, int n) { mapper_.DitherRowIndexed(row, row, n); });
            // The second pass reads indices of the pasted image, so only the source palette
            // changes; the colormap stays.
            mapper_.SetSourcePalette(srcColors_.entries, 256);
            mapper_.ResetDither();
            forEachPastedRow([&](const std::uint8_t* in, std::uint8_t* out, int n) {
                mapper_.DitherRowIndexed(in, out, n);
            });
        } else {
            std::uint8_t table[256];
            // Maps each old destination index to the closest pasted colour. All 256 entries are
            // filled, so any byte in a row has a translation.
            nearestIndexTable(dstColors_.entries, 256, src_.PaletteHandle(), table);
            mapper_.SetRemapTable(table);
            forEachRow(dst_, [&](std::uint8_t* row, int n) { mapper_.RemapRowIndexed(row, row, n); });
            // The table is a local array, so the mapper is told to let go of it before it goes out
            // of scope.
            mapper_.SetRemapTable(nullptr);
            // The destination's pixels now use the pasted image's numbering, so the pasted bytes
            // fit without translation.
            copyRowsVerbatim(dst_, src_, span_);
        }
        // Comes after the remapping, which still depends on the old colours.
        setDestinationColors(srcColors_.entries, srcColors_.count);
    }

    // 501: the pasted rows move to the destination's colours, which stay.
    void keepDestinationColors() {
        if (options_.dither) {
            // The reverse of adopting: pasted colours go in and destination colours come out. Only
            // the pasted rows are rewritten, and the destination's table is not touched.
            mapper_.SetSourcePalette(srcColors_.entries, 256);
            mapper_.SetColormap(dstColors_.entries, dstColors_.count);
            mapper_.ResetDither();
            forEachPastedRow([&](const std::uint8_t* in, std::uint8_t* out, int n) {
                mapper_.DitherRowIndexed(in, out, n);
            });
        } else {
            std::uint8_t table[256];
            nearestIndexTable(srcColors_.entries, 256, dst_.PaletteHandle(), table);
            mapper_.SetRemapTable(table);
            forEachPastedRow([&](const std::uint8_t* in, std::uint8_t* out, int n) {
                mapper_.RemapRowIndexed(in, out, n);
            });
            mapper_.SetRemapTable(nullptr);
        }
    }

    // 502: new colours chosen from both images together.
    void mergeColors() {
        mapper_.ClearColorCache();
        mapper_.SetSourcePalette(dstColors_.entries, 256);
        forEachRow(dst_, [&](std::uint8_t* row, int n) { mapper_.AddRowIndexed(row, n); });
        // Switched before the source rows are counted, because the same index can mean another
        // colour there.
        mapper_.SetSourcePalette(srcColors_.entries, 256);
        forEachRow(src_, [&](std::uint8_t* row, int n) { mapper_.AddRowIndexed(row, n); });
        if (options_.dither)
            mapper_.ResetDither();
        // The choice can start only after both images have been counted, and the remapping below
        // depends on its result.
        mapper_.SelectColors(options_.colors);
        remapDestinationThroughOldColors();
        if (options_.dither)
            mapper_.ResetDither();
        // Remapping the destination left its old colours as the source palette, so the pasted
        // image's colours have to be set again.
        mapper_.SetSourcePalette(srcColors_.entries, 256);
        forEachPastedRow([&](const std::uint8_t* in, std::uint8_t* out, int n) { mapIndexed(in, out, n); });
        takeMapperColors();
    }

    // Shared by both merge paths. The rows are rewritten in place, which must happen once only,
    // since afterwards they no longer hold old indices.
    void remapDestinationThroughOldColors() {
        mapper_.SetSourcePalette(dstColors_.entries, 256);
        if (options_.dither)
            mapper_.ResetDither();
        forEachRow(dst_, [&](std::uint8_t* row, int n) { mapIndexed(row, row, n); });
    }

    void mapIndexed(const std::uint8_t* in, std::uint8_t* out, int n) {
        if (options_.dither)
            mapper_.DitherRowIndexed(in, out, n);
        else
            mapper_.MapRowIndexed(in, out, n);
    }

    void mapPastedRowsRGB() {
        if (options_.dither)
            mapper_.ResetDither();
        // Dithering or plain mapping, the output is one index byte for every three source bytes.
        forEachPastedRow([&](const std::uint8_t* in, std::uint8_t* out, int n) {
            if (options_.dither)
                mapper_.DitherRowRGB(in, out, n);
            else
                mapper_.MapRowRGB(in, out, n);
        });
    }

    void expandIntoTrueColor() {
        forEachPastedRow([&](const std::uint8_t* in, std::uint8_t* out, int n) {
            for (int i = 0; i < n; ++i, out += 3) {
                // An index becomes its colour's three bytes, so the output pointer moves 3 for
                // each step of the input.
                const RGBQuad& c = srcColors_.entries[in[i]];
                out[0] = c.blue;
                out[1] = c.green;
                out[2] = c.red;
            }
        });
    }

    void takeMapperColors() { setDestinationColors(mapper_.ColormapEntries(), mapper_.ColormapCount()); }

    void setDestinationColors(const RGBQuad* colors, int count) {
        // At least one colour is kept because a biClrUsed of 0 would be read back as 256 colours
        // at 8 bits.
        count = std::clamp(count, 1, 256);
        BitmapInfoHeader* h = dst_.HeaderPtr();
        // Changing the count is possible only with the full colour area; in a compact block it
        // would shift where the pixels are taken to start. Paste refuses such cases beforehand.
        h->biClrUsed = h->biClrImportant = std::uint32_t(count);
        std::memcpy(dst_.ColorsPtr(), colors, std::size_t(count) * sizeof(RGBQuad));
        // Needed after both the count and the entries have changed, as the palette copy is built
        // from the two.
        dst_.RebuildPalette();
    }

    // Every stored row of a whole image.
    template <typename Fn>
    static void forEachRow(const DIBImage& image, Fn fn) {
        // Rows go in stored order, from the bottom up. The callback gets the width in pixels, so
        // padding is left alone, and it may write to the row even though the image is const.
        const int w = image.Width(), h = image.Height();
        const std::uint64_t stride = image.RowBytes();
        for (int i = 0; i < h; ++i)
            fn(image.BitsPtr() + std::uint64_t(i) * stride, w);
    }

    // The pasted rows, from the top of the rectangle down.
    template <typename Fn>
    void forEachPastedRow(Fn fn) {
        // Each side has its own pixel size: from true colour into a palette image, a left edge of
        // 4 in the source is byte 12, while column 10 in the destination is byte 10.
        const int sbpp = src_.BitCount() / 8, dbpp = dst_.BitCount() / 8;
        for (int k = 0; k < span_.height(); ++k)
            fn(src_.RowPtr(span_.source.top + k) + std::size_t(span_.source.left) * sbpp,
               dst_.RowPtr(span_.y + k) + std::size_t(span_.x) * dbpp, span_.width());
    }

    DIBImage& dst_;
    const DIBImage& src_;
    PasteSpan span_;
    ColorMapper& mapper_;
    PasteOptions options_;
    ColorTable dstColors_, srcColors_;
};

}  // namespace

// Saves no undo step, so a caller that wants one must arrange it first. The result is false when a
// lock fails or a compact destination is refused.
bool DIBImage::Paste(int x, int y, const DIBImage& source, const Rect& sourceRect, ColorMapper& mapper, const PasteOptions& options) {
    const DIBImage& src = source;
    ImageLock lock(*this);
    if (!lock)
        return false;
    ImageLock sourceLock(src);
    if (!sourceLock)
        return false;
    // The colour count lives before the pixels of a compact image: changing it would move them.
    const bool mayChangeColors = !IsTrueColor() && !sameColorTables(*this, src);
    // The refusal does not look at the combine mode, so it also covers a paste that would have
    // kept the destination's colours.
    bool ok = !(compactColors_ && mayChangeColors);
    PasteSpan span;
    // When clipPaste returns false, no pixel is written and the result is still true.
    if (ok && clipPaste(*this, x, y, src, sourceRect, span)) {
        beginWaitCursor();
        ok = PasteJob(*this, src, span, mapper, options).run();
        endWaitCursor();
    }
    return ok;
}
