// JPEG files, read and written through the codec shim of jpeg_codec.h.
//
// Reading decodes 16 rows at a time with the Normal or Preview setup of the options
// (scale, inverse DCT, upsampling, grey) into a 24-bit image, or, when the quantizing
// options ask, through a decode image into a palette image. Writing takes the image's rows
// top first, expanding palette indexes through the colour table.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

#include "core/color_profile.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/color_on_read.h"
#include "formats/exif_orientation.h"
#include "formats/format_table.h"
#include "formats/image_format.h"
#include "formats/jpeg_codec.h"
#include "formats/jpeg_lossless.h"
#include "formats/jpeg_reduce.h"
#include "formats/jpeg_scan_bytes.h"
#include "formats/metadata/jpeg_metadata.h"
#include "formats/metadata/metadata_for_save.h"
#include "formats/picture_budget.h"
#include "formats/byte_source.h"
#include "platform/host.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {

constexpr int kSampleRows = 16;
constexpr int kProgressStep = 32;
// The codec's pool was once capped at 300000 bytes, with temporary files for the rest. This
// codec keeps everything in memory and has no backing store ("Backing store not supported"),
// so such a cap would refuse every progressive file and every optimised save beyond a few
// hundred pixels a side; the cap is three quarters of the memory the system has available
// instead, so that a progressive picture larger than the memory ends with "Not enough memory !"
// rather than with the system killing the program. For the same reason TmpPath and
// UseTmpFiles have nothing to configure here.
constexpr std::size_t kCodecMemoryFloor = 300000;

std::size_t codecMemoryLimit() { return std::max(kCodecMemoryFloor, std::size_t(availableMemory() / 4 * 3)); }

const Settings& settingsOf(const Engine& engine) {
    static const Settings defaults;
    return engine.settings ? *engine.settings : defaults;
}

JpegDecodeSetup decodeSetupFrom(const Settings& s) {
    const bool preview = s.JpegDecompressionSetup() == 1;
    auto dctOf = [](int option) {
        return option == 1 ? JpegDct::IntFast : option == 2 ? JpegDct::Float : JpegDct::IntAccurate;
    };
    JpegDecodeSetup setup;
    const int denom = preview ? s.JpegDenomPreview() : s.JpegDenomNormal();
    setup.denominator = (denom == 2 || denom == 4 || denom == 8) ? denom : 1;
    setup.fastUpsampling = (preview ? s.JpegFastUpPreview() : s.JpegFastUpNormal()) != 0;
    setup.dct = dctOf(preview ? s.JpegDCTTypePreview() : s.JpegDCTTypeNormal());
    setup.grey = (preview ? s.LoadJpegGSPreview() : s.LoadJpegGSNormal()) != 0;
    return setup;
}

// The codec reads the file itself, or the bytes when the job reads memory.
bool openDecoder(JpegDecoder& decoder, ByteSource& in, std::size_t memory) {
    if (in.inMemory())
        return decoder.open(in.memory().data(), in.memory().size(), memory);
    return decoder.open(in.stream(), memory);
}

// The read or write in progress, kept on its file job; the abort routines undo it.
struct JpegRead : CodecRun {
    JpegDecoder decoder{JpegReport::Decompression};
    DIBImage decodeImage;
    std::optional<ImageLock> imageLock, decodeLock;
};
struct JpegWrite : CodecRun {
    JpegEncoder encoder;
    std::optional<ImageLock> imageLock;
};

// Hands the run to the job for the length of the read or write.
class RunOnJob {
public:
    RunOnJob(FileJob& file, CodecRun& run) : file_(file) { file_.codecRun = &run; }
    ~RunOnJob() { file_.codecRun = nullptr; }
    RunOnJob(const RunOnJob&) = delete;
    RunOnJob& operator=(const RunOnJob&) = delete;

private:
    FileJob& file_;
};

void showTitle(const char* text) { host().showProgressTitle(text); }

// The image keeps the rows stored so far; loadFile reports the failure.
void abortJpegRead(FileJob& file) {
    if (auto* read = dynamic_cast<JpegRead*>(file.codecRun)) {
        read->decoder.destroy();
        read->decodeLock.reset();
        read->decodeImage.Clear();
        read->imageLock.reset();
    }
    file.in.close();
    restoreTitle();
}

// saveFile deletes the unfinished file: the previous one stays as it was.
void abortJpegWrite(FileJob& file) {
    if (auto* write = dynamic_cast<JpegWrite*>(file.codecRun)) {
        write->encoder.destroy();
        file.out.close();
        write->imageLock.reset();
    } else {
        file.out.close();
    }
    restoreTitle();
}

// Puts one decoded row into a 24-bit row: grey spread to blue = green = red, colour copied,
// inks through their profile.
void storeRow(const std::uint8_t* samples, int components, std::uint8_t* out, int width,
              const ColorTransform& inks) {
    if (components == 4) {
        inks.apply(samples, out, std::size_t(width));
        return;
    }
    if (components == 3) {
        std::memcpy(out, samples, std::size_t(width) * 3);
        return;
    }
    for (int x = 0; x < width; ++x)
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = samples[x];
}

class JpegReader {
public:
    JpegReader(Engine& engine, FileJob& file, DIBImage& image, JpegRead& job)
        : engine_(engine), file_(file), image_(image), job_(job), decoder_(job.decoder) {}

    bool read();
    // True when the picture holds every pixel of the file at its size and colours, so that a
    // save may transform the file's data in place of encoding the pixels.
    bool keptWholePicture() const { return wholePicture_; }

private:
    // The file's colour profile: kept with the image, and for CMYK inks the transform here.
    void takeColorProfile(JpegDecodeSetup& setup);
    void storeColorProfile();
    // The failure path: everything the abort routine undoes, then false.
    bool fail() {
        abortJpegRead(file_);
        return false;
    }
    bool failMemory() {
        reportNoMemory();
        return fail();
    }
    // False, after the message, for a file far too small for the picture its header declares.
    bool fileHoldsPicture();
    bool openAgain(ByteSource& fromFile, ByteSource& fromMemory, ByteSource*& again);
    // The file's entropy-coded bytes, counted up to enough.
    std::uint64_t scanBytes(std::uint64_t enough);
    bool firstEighthRunsOut(std::uint64_t blockBytes);
    bool prepareDestination(int width, int height);
    // Locks the image, and the decode image when there is one, until the read ends.
    bool lockBoth() {
        if (reduce_ && !job_.decodeLock.emplace(job_.decodeImage))
            return false;
        return bool(job_.imageLock.emplace(image_));
    }
    bool decodeRows();
    // True to go on; false when the user cancelled (the abort routine has run).
    bool progressAfterRead(int done);

    Engine& engine_;
    FileJob& file_;
    DIBImage& image_;
    JpegRead& job_;
    JpegDecoder& decoder_;
    bool reduce_ = false;
    bool histogram_ = false;
    bool wholePicture_ = false;
    int lastStep_ = 0;
    std::vector<std::uint8_t> profile_;
    ColorTransform inks_;
};

void JpegReader::takeColorProfile(JpegDecodeSetup& setup) {
    decoder_.iccProfile(profile_);
    if (profile_.empty() || !decoder_.cmyk() || setup.grey)
        return;
    inks_ = readerColorTransform(engine_, profile_,
                                 decoder_.cmykInverted() ? ColorInput::CmykInverted : ColorInput::Cmyk,
                                 file_.fileName);
    setup.keepCmyk = bool(inks_);
}

void JpegReader::storeColorProfile() {
    ImageOrigin& origin = image_.Origin();
    origin.colorProfile = std::move(profile_);
    // Inks converted here are sRGB already; the rest is converted after the read.
    origin.pixelsInProfile = !inks_;
}

bool JpegReader::read() {
    const Settings& s = settingsOf(engine_);
    const std::size_t memory = codecMemoryLimit();
    if (!file_.OpenForReading()) {
        showFileError("Cannot open", file_.fileName, file_.in.openError());
        return false;
    }
    image_.SetFormat(Jpeg);
    if (!openDecoder(decoder_, file_.in, memory) || !decoder_.readHeader())
        return fail();
    JpegDecodeSetup setup = decodeSetupFrom(s);
    takeColorProfile(setup);
    if (!decoder_.configure(setup))
        return fail();

    const int width = decoder_.outputWidth(), height = decoder_.outputHeight();
    const bool fullSize = width == decoder_.imageWidth() && height == decoder_.imageHeight();
    // Checked before the codec takes its buffers: sides above 32767 never become an image.
    if (width < 1 || height < 1)
        return failMemory();
    if (sidesTooLarge(width, height)) {
        reportTooLarge(file_.fileName);
        return fail();
    }
    if (!fileHoldsPicture())
        return false;

    showTitle("starting decompression...");
    if (!decoder_.start())
        return fail();
    if (!prepareDestination(width, height))
        return failMemory();
    if (!decoder_.allocSampleRows(kSampleRows))
        return fail();
    if (!decodeRows())
        return false;

    showTitle("finishing decompression...");
    if (!decoder_.finish())
        return fail();
    decoder_.destroy();
    file_.in.close();

    if (histogram_ && !finishJpegReduction(engine_, image_, job_.decodeImage))
        return false;
    job_.imageLock.reset();
    job_.decodeLock.reset();
    job_.decodeImage.Clear();
    storeColorProfile();
    wholePicture_ = !reduce_ && !setup.grey && fullSize;
    restoreTitle();
    return true;
}

// A Huffman-coded block costs at least one bit, so scans under a bit per 8 x 8 block of the
// full-size picture cannot hold it; comments, other segments and bytes after the picture's end
// hold no blocks and do not count. Arithmetic coding can go below a bit per block, and a
// progressive file can put its bytes in any scan: such a file is judged by decoding the first
// eighth of its first scan (of a progressive file, its second, after the whole of the first,
// which holds only each block's coarsest part) in a decoder of its own that keeps no
// coefficients; data that runs out or goes bad on the way cannot hold the rest.
bool JpegReader::fileHoldsPicture() {
    const int width = decoder_.imageWidth(), height = decoder_.imageHeight();
    const std::uint64_t block = pictureBlockBytes(width, height, 24);
    if (block <= kShortFileFloor)
        return true;
    bool holds = true;
    if (!decoder_.arithmeticCoded()) {
        const std::uint64_t blocks = std::uint64_t((width + 7) / 8) * std::uint64_t((height + 7) / 8);
        holds = !fileCannotHoldPicture(scanBytes(blocks / 8), blocks / 8, block);
    }
    if (holds && (decoder_.arithmeticCoded() || decoder_.progressive()))
        holds = !firstEighthRunsOut(block);
    if (holds)
        return true;
    showWarning("Premature end of JPEG file");
    return fail();
}

// The file read again from its start, in a source of its own.
bool JpegReader::openAgain(ByteSource& fromFile, ByteSource& fromMemory, ByteSource*& again) {
    again = file_.in.inMemory() ? &fromMemory : &fromFile;
    return again->open(file_.fileName);
}

std::uint64_t JpegReader::scanBytes(std::uint64_t enough) {
    ByteSource fromFile, fromMemory(file_.in.memory());
    ByteSource* again = nullptr;
    return openAgain(fromFile, fromMemory, again) ? jpegScanBytes(*again, enough) : 0;
}

// A file a thousand times smaller than its picture is a flat page or a file that only declares
// a picture: a flat page decodes cleanly, so a warning in its first scans means the file does not
// hold what it declares. Larger files with a damaged place read with the question as always.
constexpr std::uint64_t kFlatPageRatio = 1024;

bool JpegReader::firstEighthRunsOut(std::uint64_t blockBytes) {
    JpegDecoder trial(JpegReport::Silent);
    ByteSource fromFile, fromMemory(file_.in.memory());
    ByteSource* again = nullptr;
    if (!openAgain(fromFile, fromMemory, again))
        return false;
    JpegDecodeSetup small;
    small.denominator = 8;
    small.fastUpsampling = true;
    small.grey = true;
    bool ranOut = false;
    if (!(openDecoder(trial, *again, codecMemoryLimit()) && trial.readHeader() && trial.configure(small) &&
          trial.trialScans(decoder_.progressive() ? 1 : 0, 8, ranOut)))
        return false;
    return ranOut || (trial.warned() && again->size() < blockBytes / kFlatPageRatio);
}

bool JpegReader::prepareDestination(int width, int height) {
    if (!blockFitsMemory(pictureBlockBytes(width, height, 24)))
        return false;
    const Settings& s = settingsOf(engine_);
    reduce_ = s.NeedQuantizeRead();
    if (reduce_) {
        if (!beginJpegReduction(engine_, image_, job_.decodeImage, width, height))
            return false;
        histogram_ = jpegReductionUsesHistogram(engine_);
        return lockBoth();
    }
    return image_.Create(width, height, true, nullptr, 0, 0) && lockBoth();
}

bool JpegReader::decodeRows() {
    const int width = decoder_.outputWidth(), height = decoder_.outputHeight();
    const int components = decoder_.outputComponents();
    DIBImage& target = reduce_ ? job_.decodeImage : image_;
    resetProgress();
    while (decoder_.rowsDone() < height) {
        const int first = decoder_.rowsDone();
        int count = 0;
        if (!decoder_.readRows(count))
            return fail();
        for (int i = 0; i < count; ++i) {
            storeRow(decoder_.SampleRow(i), components, target.RowPtr(first + i), width, inks_);
            if (reduce_)
                reduceJpegRow(engine_, image_, job_.decodeImage, first + i);
        }
        if (!progressAfterRead(decoder_.rowsDone()))
            return false;
    }
    return true;
}

bool JpegReader::progressAfterRead(int done) {
    const int total = decoder_.outputHeight() * (histogram_ ? 2 : 1);
    if (done / kProgressStep != lastStep_) {
        lastStep_ = done / kProgressStep;
        return reportProgress(done, total);
    }
    if (pumpMessages())
        return true;
    abortJpegRead(file_);
    return false;
}

class JpegWriter {
public:
    JpegWriter(Engine& engine, FileJob& file, DIBImage& image, JpegWrite& job)
        : engine_(engine), file_(file), image_(image), job_(job), encoder_(job.encoder) {}

    bool write();

private:
    bool fail() {
        abortJpegWrite(file_);
        return false;
    }
    void fillSampleRow(int y, std::uint8_t* out) const;
    // With optimised coding the encoder keeps the whole picture's coefficients until the end:
    // the rows it has taken are given back, so that one copy of the picture is held, not two.
    void dropRowsFrom(int y) {
        // Rows are stored bottom-up: those written, from the top to y, end the block.
        Block& block = image_.Handle();
        block.DiscardPages(std::uint64_t(image_.RowPtr(y) - image_.BlockPtr()), block.size());
    }
    static constexpr int kDropRowsStep = 64;

    Engine& engine_;
    FileJob& file_;
    DIBImage& image_;
    JpegWrite& job_;
    JpegEncoder& encoder_;
};

bool JpegWriter::write() {
    const Settings& s = settingsOf(engine_);
    if (!file_.out.isOpen()) {
        showWarning("Cannot create:\n\n%s", file_.fileName.c_str());
        return false;
    }
    if (!job_.imageLock.emplace(image_)) {
        reportNoMemory();
        return fail();
    }
    JpegEncodeSetup setup;
    setup.width = image_.Width();
    setup.height = image_.Height();
    setup.quality = s.JpegQuality();
    setup.grey = s.SaveJpegGS() != 0;
    setup.optimize = s.JpegEntOpt() != 0;
    ImageMetadata metadata =
        metadataForSave(image_.Metadata(), setup.width, setup.height, keepMetadataMode(engine_.settings));
    if (setup.grey)
        metadata.icc.clear();  // a colour profile cannot describe a grey file
    if (const JfifDensity density = jfifDensityOf(metadata); density.present) {
        setup.densityUnit = density.unit;
        setup.xDensity = density.x;
        setup.yDensity = density.y;
        setup.jfifMinor = density.minorVersion;
    }
    if (!encoder_.open(file_.out.stream(), codecMemoryLimit(), file_.fileName.c_str()) || !encoder_.configure(setup))
        return fail();
    std::uint8_t* samples = encoder_.SampleRow();
    if (!samples) {
        reportNoMemory();
        return fail();
    }

    showTitle("starting compression...");
    if (!encoder_.start())
        return fail();
    std::string leftOut;
    for (const ImageMetadata::Segment& segment : jpegSegmentsFor(metadata, &leftOut))
        if (!encoder_.writeMarker(segment.marker, segment.body.data(), segment.body.size()))
            return fail();
    if (!leftOut.empty())
        showWarning("Metadata too large for a JPEG file is left out (%s)", leftOut.c_str());
    resetProgress();
    int lastStep = 0;
    for (int y = 0; y < setup.height; ++y) {
        fillSampleRow(y, samples);
        if (!encoder_.writeRow())
            return fail();
        const int written = y + 1;
        if (file_.dropWrittenRows && (written % kDropRowsStep == 0 || written == setup.height))
            dropRowsFrom(y);
        if (written / kProgressStep != lastStep) {
            lastStep = written / kProgressStep;
            if (!reportProgress(written, setup.height))
                return false;
        }
    }

    showTitle("finishing compression...");
    if (!encoder_.finish())
        return fail();
    encoder_.destroy();
    job_.imageLock.reset();
    restoreTitle();
    // saveFile closes the stream and reports a failed flush.
    return true;
}

void JpegWriter::fillSampleRow(int y, std::uint8_t* out) const {
    const int width = image_.Width();
    const std::uint8_t* row = image_.RowPtr(y);
    if (image_.IsTrueColor()) {
        std::memcpy(out, row, std::size_t(width) * 3);
        return;
    }
    const RGBQuad* colors = image_.ColorsPtr();
    for (int x = 0; x < width; ++x) {
        const RGBQuad& c = colors[row[x]];
        out[3 * x] = c.blue;
        out[3 * x + 1] = c.green;
        out[3 * x + 2] = c.red;
    }
}

// The orientation the file's EXIF block asks for, when the options let it turn the picture.
int orientationToApply(const Engine& engine, FileJob& file) {
    if (!settingsOf(engine).JpegExifRotate() || !file.OpenForReading())
        return 1;
    const int orientation = exifOrientationOf(file.in);
    file.in.close();
    return orientation;
}

ImageMetadata metadataOf(FileJob& file) {
    if (!file.OpenForReading())
        return {};
    ImageMetadata metadata = jpegMetadataOf(file.in);
    file.in.close();
    return metadata;
}

// The file's data is kept with a picture that holds all of it, so that turns and crops at block
// edges can be saved without decoding; the EXIF turn below is the first of them.
void keepSourceForLosslessTurns(FileJob& file, DIBImage& image, int orientation) {
    JpegSource& source = image.Origin().jpeg;
    source.bytes = keepJpegSource(file.in, file.fileName);
    if (!source.present())
        return;
    source.storedWidth = image.Width();
    source.storedHeight = image.Height();
    source.orientationApplied = orientation != 1;
}

bool readJpeg(Engine& engine, FileJob& file, DIBImage& image) {
    const int orientation = orientationToApply(engine, file);
    ImageMetadata metadata = metadataOf(file);
    JpegRead job;
    RunOnJob running(file, job);
    JpegReader reader(engine, file, image, job);
    if (!reader.read())
        return false;
    if (reader.keptWholePicture() && engine.keepCodedSource)
        keepSourceForLosslessTurns(file, image, orientation);
    // Without memory for a quarter turn the picture stays as stored: still the whole picture.
    metadata.turnedOnRead = orientation != 1 && applyExifOrientation(image, orientation);
    image.Metadata() = std::move(metadata);
    return true;
}

// A picture still the file's, only turned or cropped since, is saved from the file's data.
// False, with nothing written, when it cannot be; the pixels are encoded then.
bool tryLosslessSave(Engine& engine, FileJob& file, DIBImage& image, bool& ok) {
    // A picture neither turned nor cropped is encoded as before, at the quality asked for: a
    // conversion or a batch run to a smaller JPEG file does what it says. Asked first, as it
    // costs nothing, while the check that the pixels are the source's reads the whole picture.
    const JpegSource& source = image.Origin().jpeg;
    if (source.turn.isIdentity() && !source.cropped && !source.orientationApplied)
        return false;
    if (settingsOf(engine).SaveJpegGS() || !file.out.isOpen() || !jpegSourceStillHolds(image))
        return false;
    // The coded data stays in the file's colours, so its profile goes with it whatever became of
    // the pixels; stripping everything would leave them without it, so that is encoded in sRGB.
    const int keep = keepMetadataMode(engine.settings);
    if (keep == kStripMetadata && !image.Metadata().icc.empty())
        return false;
    std::vector<std::uint8_t> transformed;
    if (!transformJpegLosslessly(source, transformed))
        return false;
    ImageMetadata fileOwn = image.Metadata();
    fileOwn.iccDescribesPixels = true;
    ImageMetadata metadata = metadataForSave(fileOwn, image.Width(), image.Height(), keep);
    if (keep != kStripMetadata)
        metadata.icc = image.Metadata().icc;  // a CMYK or grey file's data keeps its profile too
    std::string leftOut;
    insertSegments(transformed, jpegSegmentsFor(metadata, &leftOut));
    ok = std::fwrite(transformed.data(), 1, transformed.size(), file.out.stream()) == transformed.size();
    if (!ok) {
        showWarning("Error writing:\n\n%s", file.fileName.c_str());
        file.out.close();
    }
    return true;
}

bool writeJpeg(Engine& engine, FileJob& file, DIBImage& image) {
    bool ok = false;
    if (tryLosslessSave(engine, file, image, ok))
        return ok;
    JpegWrite job;
    RunOnJob running(file, job);
    return JpegWriter(engine, file, image, job).write();
}

void abortJpeg(Engine&, FileJob& file, DIBImage&) {
    if (file.state == IoState::Loading)
        abortJpegRead(file);
    else
        abortJpegWrite(file);
}

// The JPEG test of identification: the signature alone, or the header through the codec,
// which gives the size.
ProbeAnswer probeJpeg(Engine&, FileJob& file, bool wantSize) {
    if (!wantSize) {
        if (!file.OpenForReading())
            return ProbeAnswer::CannotOpen;
        std::uint8_t sig[2];
        const std::uint64_t got = file.in.read(sig, 2);
        file.in.close();
        return (got == 2 && sig[0] == 0xFF && sig[1] == 0xD8) ? ProbeAnswer::Yes : ProbeAnswer::No;
    }
    file.probedWidth = file.probedHeight = 0;
    if (!file.OpenForReading())
        return ProbeAnswer::CannotOpen;
    ProbeAnswer answer = ProbeAnswer::No;
    {
        JpegDecoder decoder(JpegReport::Silent);
        if (openDecoder(decoder, file.in, codecMemoryLimit()) && decoder.readHeader()) {
            file.probedWidth = decoder.imageWidth();
            file.probedHeight = decoder.imageHeight();
            answer = ProbeAnswer::Yes;
        }
    }
    file.in.close();
    return answer;
}

}  // namespace

const FormatCodec jpegCodec{.probe = probeJpeg, .read = readJpeg, .write = writeJpeg, .abort = abortJpeg};
