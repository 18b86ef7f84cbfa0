#include "formats/bmp_reduce.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/color_mapper.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {

BitmapInfoHeader& headerOf(DIBImage& image) { return *reinterpret_cast<BitmapInfoHeader*>(image.Handle().data()); }
std::uint8_t* colorsOf(DIBImage& image) { return image.Handle().data() + kInfoHeaderBytes; }
std::uint8_t* bitsOf(DIBImage& image) { return image.Handle().data() + kInfoHeaderBytes + kColorAreaBytes; }

bool outOfMemory(DIBImage& image) {
    reportNoMemory();
    image.Handle().Free();
    return false;
}

// Reads the 24-bit rows of a bitmap file one at a time into the row buffer and maps each
// into the 8-bit image being built. After a cancel nothing of the image may be touched:
// the abort routine has freed its block.
class ReducedRowReader {
public:
    enum class Outcome { Done, ShortFile, Cancelled };

    ReducedRowReader(FileJob& job, DIBImage& image, ColorMapper& mapper, bool dither, bool topDown,
                     const WideRows* wide)
        : job_(job), image_(image), mapper_(mapper), dither_(dither), topDown_(topDown), wide_(wide),
          width_(headerOf(image).biWidth), height_(headerOf(image).biHeight),
          fileRowBytes_(strideFor(width_, wide ? wide->bits : 24)), rowBytes_(strideFor(width_, 8)) {}

    int height() const { return height_; }

    // Turns the 40-byte true-colour header into that of a palette image and makes room.
    bool becomePaletteImage(int colors) {
        BitmapInfoHeader& h = headerOf(image_);
        h.biBitCount = 8;
        h.biClrUsed = h.biClrImportant = std::uint32_t(colors);
        h.biSizeImage = std::uint32_t(rowBytes_ * std::uint64_t(height_));
        return image_.Handle().Resize(kInfoHeaderBytes + kColorAreaBytes + rowBytes_ * std::uint64_t(height_)) &&
               job_.AllocRowBuffer(width_, true);
    }

    void takeColormap() {
        const int count = mapper_.ColormapCount();
        std::memcpy(colorsOf(image_), mapper_.ColormapEntries(), std::size_t(count) * sizeof(RGBQuad));
        headerOf(image_).biClrUsed = headerOf(image_).biClrImportant = std::uint32_t(count);
    }

    // Counts the colours of the file's rows; rows counted is how many were read whole.
    Outcome countRows(int& rowsCounted) {
        rowsCounted = 0;
        for (int row = 0; row < height_; ++row) {
            if (!reportProgress(row, 2 * height_))
                return Outcome::Cancelled;
            if (!readRow())
                return Outcome::ShortFile;
            mapper_.AddRowRGB(job_.RowBuffer(), width_);
            ++rowsCounted;
        }
        return Outcome::Done;
    }

    Outcome mapRows(int rows, int firstStep, int totalSteps) {
        if (dither_)
            mapper_.ResetDither();
        for (int row = 0; row < rows; ++row) {
            if (!reportProgress(firstStep + row, totalSteps))
                return Outcome::Cancelled;
            if (!readRow())
                return Outcome::ShortFile;
            std::uint8_t* out = bitsOf(image_) + std::uint64_t(topDown_ ? height_ - 1 - row : row) * rowBytes_;
            if (dither_)
                mapper_.DitherRowRGB(job_.RowBuffer(), out, width_);
            else
                mapper_.MapRowRGB(job_.RowBuffer(), out, width_);
        }
        return Outcome::Done;
    }

private:
    // The file's row as 24-bit blue, green, red in the row buffer.
    bool readRow() {
        if (!wide_)
            return job_.in.read(job_.RowBuffer(), fileRowBytes_) == fileRowBytes_;
        fileRow_.resize(fileRowBytes_);
        if (job_.in.read(fileRow_.data(), fileRowBytes_) != fileRowBytes_)
            return false;
        wide_->fields->unpackRow(fileRow_.data(), wide_->bits, width_, job_.RowBuffer());
        return true;
    }

    FileJob& job_;
    DIBImage& image_;
    ColorMapper& mapper_;
    bool dither_, topDown_;
    const WideRows* wide_;
    std::vector<std::uint8_t> fileRow_;
    int width_, height_;
    std::uint64_t fileRowBytes_, rowBytes_;
};

// One pass onto the fixed 16 Windows colours.
bool readOntoWindowsColors(ReducedRowReader& reader, ColorMapper& mapper, const FileJob& job) {
    mapper.LoadWindowsColors();
    reader.takeColormap();
    resetProgress();
    switch (reader.mapRows(reader.height(), 0, reader.height())) {
    case ReducedRowReader::Outcome::Cancelled: return false;
    case ReducedRowReader::Outcome::ShortFile: reportShortFile(job.fileName); return false;
    case ReducedRowReader::Outcome::Done: break;
    }
    return true;
}

// Two passes: the histogram of the whole file, then the rows again onto the chosen colours.
// A file cut short still gets colours chosen from the rows it has, and those rows mapped.
bool readOntoChosenColors(ReducedRowReader& reader, ColorMapper& mapper, FileJob& job, int wanted,
                          std::uint32_t pixelOffset) {
    const int height = reader.height();
    mapper.ClearColorCache();
    resetProgress();
    int rows = 0;
    const auto counted = reader.countRows(rows);
    if (counted == ReducedRowReader::Outcome::Cancelled)
        return false;
    mapper.SelectColors(wanted);
    reader.takeColormap();
    if (!job.in.seek(pixelOffset)) {
        reportShortFile(job.fileName);
        return false;
    }
    const auto mapped = reader.mapRows(rows, height, 2 * height);
    if (mapped == ReducedRowReader::Outcome::Cancelled)
        return false;
    if (counted == ReducedRowReader::Outcome::ShortFile || mapped == ReducedRowReader::Outcome::ShortFile) {
        reportShortFile(job.fileName);
        return false;
    }
    return true;
}

}  // namespace

bool mapBitmapToWindowsColors(Engine& engine, DIBImage& image, int firstRow, int total) {
    ColorMapper* mapper = engine.colorMapper;
    if (!mapper)
        return outOfMemory(image);
    const bool dither = engine.settings && engine.settings->UseDithering();
    const int width = headerOf(image).biWidth, height = headerOf(image).biHeight;
    const std::uint64_t rowBytes = strideFor(width, 8);
    mapper->LoadWindowsColors();
    // All 256 entries: indexes beyond the file's colour count find black, not stale colours.
    mapper->SetSourcePalette(reinterpret_cast<const RGBQuad*>(colorsOf(image)), 256);
    if (dither)
        mapper->ResetDither();
    if (firstRow == 0)
        resetProgress();
    for (int row = 0; row < height; ++row) {
        if (!reportProgress(firstRow + row, total))
            return false;
        std::uint8_t* p = bitsOf(image) + std::uint64_t(row) * rowBytes;
        if (dither)
            mapper->DitherRowIndexed(p, p, width);
        else
            mapper->MapRowIndexed(p, p, width);
    }
    std::memcpy(colorsOf(image), ColorMapper::kWindowsColors, sizeof ColorMapper::kWindowsColors);
    headerOf(image).biClrUsed = headerOf(image).biClrImportant = 16;
    return true;
}

bool readReducedTrueColorBitmap(Engine& engine, FileJob& job, DIBImage& image, std::uint32_t pixelOffset, bool topDown,
                                const WideRows* wide) {
    ColorMapper* mapper = engine.colorMapper;
    const Settings* settings = engine.settings;
    if (!mapper || !settings)
        return outOfMemory(image);
    const bool windowsColors = settings->UseSysPalette();
    const int wanted = windowsColors ? 16 : std::clamp(int(settings->NColorsCreatePal()), 2, 256);
    ReducedRowReader reader(job, image, *mapper, settings->UseDithering() != 0, topDown, wide);
    if (!reader.becomePaletteImage(wanted))
        return outOfMemory(image);
    if (windowsColors)
        return readOntoWindowsColors(reader, *mapper, job);
    return readOntoChosenColors(reader, *mapper, job, wanted, pixelOffset);
}
