// The libjpeg shim. Each call into the codec is guarded by a recovery point taken in the
// same function: the error manager's error_exit reports and jumps back to it. Only the
// codec's C frames and the three hooks lie between the setjmp and the longjmp, and the hooks
// have finished every C++ call (the message boxes) before they jump, so no object with a
// destructor is ever skipped.

#include "formats/jpeg_codec.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

// jpeglib.h needs FILE and size_t before it; its macros stay inside this file.
// jerror.h after jpeglib.h, whose configuration decides which messages it numbers.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/block.h"
#include "services/messages.h"

// Every codec call returns here when the codec fails: the setjmp must sit in the frame of the
// call itself, so the guard is a macro. No object with a destructor may be made after it.
#define VUZAD_JPEG_GUARD()                  \
    if (!isOpen() || s_->failed)            \
        return false;                       \
    if (setjmp(s_->err.recovery)) {         \
        s_->failed = true;                  \
        return false;                       \
    }

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so the codec's pointer is ours
    std::jmp_buf recovery;
    JpegReport report;
    // The source ran out and the codec went on with an end marker, a Huffman scan met a
    // marker before its blocks were all there, or an arithmetic scan gave a code no encoder
    // writes (what other bytes in place of its data give).
    bool dataEnded = false;
    // Scans that the codec called an inconsistent progression: they repeat or skip a
    // refinement, which no encoder writes.
    int inconsistentScans = 0;
    int lastInconsistentScan = 0;
    // The file an encoder writes, for a write error to name (the codec's text names none).
    const char* outputName = nullptr;
};

ErrorManager& errorsOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

// The codec's text for its current message.
void formatCodecMessage(j_common_ptr cinfo, char (&text)[JMSG_LENGTH_MAX]) {
    text[0] = '\0';
    (*cinfo->err->format_message)(cinfo, text);
}

void showCodecError(j_common_ptr cinfo) {
    const int systemError = errno;  // the failed write's reason, before anything else runs
    // Past the memory cap this codec, which keeps everything in memory, says it has no
    // backing store: for the user that is the program's own out-of-memory report.
    if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY || cinfo->err->msg_code == JERR_NO_BACKING_STORE) {
        reportNoMemory();
        return;
    }
    const char* outputName = errorsOf(cinfo).outputName;
    if (cinfo->err->msg_code == JERR_FILE_WRITE && outputName) {
        showWarning("Output file write error: %s: %s", outputName, std::strerror(systemError));
        return;
    }
    char text[JMSG_LENGTH_MAX];
    formatCodecMessage(cinfo, text);
    showWarning("%s", text);
}

// True when the user chose to stop at a codec warning.
bool askAbortAtWarning(j_common_ptr cinfo, JpegReport report) {
    char text[JMSG_LENGTH_MAX];
    formatCodecMessage(cinfo, text);
    const char* question = report == JpegReport::Compression ? "Abort compression?" : "Abort decompression?";
    return askYesNo("%s.\n%s", text, question) == kIdYes;
}

void onCodecError(j_common_ptr cinfo) {
    ErrorManager& err = errorsOf(cinfo);
    if (err.report != JpegReport::Silent)
        showCodecError(cinfo);
    std::longjmp(err.recovery, 1);
}

// A file that repeats a refinement scan adds nothing to its picture with it, yet each repeat
// costs a pass over every block: a few are a damaged file worth reading, thousands a small
// file that would cost seconds below the scan limit.
constexpr int kMaxInconsistentScans = 8;

// Counts the scans that the codec called an inconsistent progression; true past the limit.
bool tooManyInconsistentScans(j_common_ptr cinfo, ErrorManager& err) {
    if (err.pub.msg_code != JWRN_BOGUS_PROGRESSION || cinfo->is_decompressor == FALSE)
        return false;
    const int scan = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (scan != err.lastInconsistentScan) {
        err.lastInconsistentScan = scan;
        ++err.inconsistentScans;
    }
    return err.inconsistentScans > kMaxInconsistentScans;
}

void onCodecMessage(j_common_ptr cinfo, int level) {
    ErrorManager& err = errorsOf(cinfo);
    if (level >= 0)
        return;  // trace output
    ++err.pub.num_warnings;
    const int code = err.pub.msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_ARITH_BAD_CODE)
        err.dataEnded = true;
    if (tooManyInconsistentScans(cinfo, err)) {
        if (err.report != JpegReport::Silent)
            showWarning("JPEG file has too many inconsistent scans (more than %d)", kMaxInconsistentScans);
        std::longjmp(err.recovery, 1);
    }
    if (err.report == JpegReport::Silent)
        return;
    if (askAbortAtWarning(cinfo, err.report))
        std::longjmp(err.recovery, 1);
}

// Each scan of a progressive file goes over every block of the picture again, so a small file
// repeating its scans costs minutes; real files have a few dozen at most. The limit is the
// one libjpeg-turbo's own tools apply.
constexpr int kMaxScans = 500;

// Called by the codec between block rows of its input, after each new scan has begun.
void onCodecProgress(j_common_ptr cinfo) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number <= kMaxScans)
        return;
    ErrorManager& err = errorsOf(cinfo);
    if (err.report != JpegReport::Silent)
        showWarning("JPEG file has too many scans (more than %d)", kMaxScans);
    std::longjmp(err.recovery, 1);
}

void installErrorManager(ErrorManager& err, JpegReport report) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onCodecError;
    err.pub.emit_message = onCodecMessage;
    err.report = report;
    err.dataEnded = false;
    err.inconsistentScans = 0;
    err.lastInconsistentScan = 0;
    err.outputName = nullptr;
}

// Adobe's CMYK files store the inks inverted; others store them as they are.
void cmykToBgr(std::uint8_t* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* in = row + 4 * x;
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        auto times = [](int a, int b) {
            int t = a * b + 128;  // a * b / 255, rounded
            return std::uint8_t(((t >> 8) + t) >> 8);
        };
        const std::uint8_t b = times(y, k), g = times(m, k), r = times(c, k);
        std::uint8_t* out = row + 3 * x;  // never ahead of the pixel being read
        out[0] = b;
        out[1] = g;
        out[2] = r;
    }
}

// The codec's own luminance weights.
void bgrToGrey(std::uint8_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = row + 3 * x;
        row[x] = std::uint8_t((19595 * p[2] + 38470 * p[1] + 7471 * p[0] + 32768) >> 16);
    }
}

// The trial's stand-in for the codec's whole-picture coefficient arrays: every access is
// given the same few block rows, so a scan is decoded without keeping what it decodes and a
// header declaring any size costs no more than those rows.
struct ScratchBlocks {
    JDIMENSION rows;
    JBLOCKARRAY band;
};

jvirt_barray_ptr requestScratchBlocks(j_common_ptr cinfo, int pool, boolean, JDIMENSION blocksPerRow, JDIMENSION,
                                      JDIMENSION maxAccess) {
    auto* scratch = static_cast<ScratchBlocks*>((*cinfo->mem->alloc_small)(cinfo, pool, sizeof(ScratchBlocks)));
    scratch->rows = maxAccess;
    scratch->band = (*cinfo->mem->alloc_barray)(cinfo, pool, blocksPerRow, maxAccess);
    for (JDIMENSION r = 0; r < maxAccess; ++r)
        std::memset(scratch->band[r], 0, blocksPerRow * sizeof(JBLOCK));
    return reinterpret_cast<jvirt_barray_ptr>(scratch);
}

JBLOCKARRAY accessScratchBlocks(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION, JDIMENSION rows, boolean) {
    auto* scratch = reinterpret_cast<ScratchBlocks*>(array);
    if (rows > scratch->rows)
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    return scratch->band;
}

}  // namespace

// ---- Decompression ----

struct JpegDecoderState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr scanLimit;
    bool created = false;
    bool failed = false;
    bool cmyk = false;       // four components converted here
    bool greyFromCmyk = false;
    bool keepCmyk = false;   // handed out as stored
    JSAMPARRAY rows = nullptr;
    int rowCount = 0;
};

JpegDecoder::JpegDecoder(JpegReport report) : s_(new (std::nothrow) JpegDecoderState) {
    if (s_)
        s_->err.report = report;
}

JpegDecoder::~JpegDecoder() {
    destroy();
    delete s_;
}

bool JpegDecoder::isOpen() const { return s_ && s_->created; }

void JpegDecoder::destroy() {
    if (isOpen()) {
        jpeg_destroy_decompress(&s_->cinfo);
        s_->created = false;
        s_->rows = nullptr;
    }
}

bool JpegDecoder::open(std::FILE* stream, std::size_t maxMemory) { return openSource(stream, nullptr, 0, maxMemory); }

bool JpegDecoder::open(const std::uint8_t* bytes, std::size_t size, std::size_t maxMemory) {
    return openSource(nullptr, bytes, size, maxMemory);
}

bool JpegDecoder::openSource(std::FILE* stream, const std::uint8_t* bytes, std::size_t size, std::size_t maxMemory) {
    if (!s_) {
        reportNoMemory();
        return false;
    }
    destroy();
    s_->failed = false;
    installErrorManager(s_->err, s_->err.report);
    s_->cinfo.err = &s_->err.pub;
    if (setjmp(s_->err.recovery)) {
        s_->failed = true;
        return false;
    }
    jpeg_create_decompress(&s_->cinfo);
    s_->created = true;
    s_->cinfo.mem->max_memory_to_use = long(maxMemory);
    s_->scanLimit = jpeg_progress_mgr{};
    s_->scanLimit.progress_monitor = onCodecProgress;
    s_->cinfo.progress = &s_->scanLimit;
    if (stream)
        jpeg_stdio_src(&s_->cinfo, stream);
    else
        jpeg_mem_src(&s_->cinfo, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(size));
    // The colour profile's segments are kept for iccProfile; the codec's pool bounds them.
    jpeg_save_markers(&s_->cinfo, JPEG_APP0 + 2, 0xFFFF);
    return true;
}

bool JpegDecoder::readHeader() {
    VUZAD_JPEG_GUARD();
    jpeg_read_header(&s_->cinfo, TRUE);
    return true;
}

int JpegDecoder::imageWidth() const { return isOpen() ? int(s_->cinfo.image_width) : 0; }
int JpegDecoder::imageHeight() const { return isOpen() ? int(s_->cinfo.image_height) : 0; }
bool JpegDecoder::arithmeticCoded() const { return isOpen() && s_->cinfo.arith_code; }
bool JpegDecoder::progressive() const { return isOpen() && s_->cinfo.progressive_mode; }
// An arithmetic scan meeting its end marker early is no sign of damage: the encoder drops the
// trailing zero bytes, and the decoder reads zeros there as the encoder meant.
bool JpegDecoder::dataEnded() const { return s_ && s_->err.dataEnded; }
bool JpegDecoder::warned() const { return s_ && s_->err.pub.num_warnings > 0; }
int JpegDecoder::outputWidth() const { return isOpen() ? int(s_->cinfo.output_width) : 0; }
int JpegDecoder::outputHeight() const { return isOpen() ? int(s_->cinfo.output_height) : 0; }
int JpegDecoder::rowsDone() const { return isOpen() ? int(s_->cinfo.output_scanline) : 0; }

bool JpegDecoder::iccProfile(std::vector<std::uint8_t>& profile) const {
    profile.clear();
    if (!isOpen() || s_->failed)
        return false;
    static constexpr char kTag[12] = "ICC_PROFILE";
    bool present = false;
    for (jpeg_saved_marker_ptr m = s_->cinfo.marker_list; m; m = m->next)
        present |= m->marker == JPEG_APP0 + 2 && m->data_length >= 14 && std::memcmp(m->data, kTag, 12) == 0;
    if (!present)
        return false;
    JOCTET* data = nullptr;
    unsigned int length = 0;
    // Reads only the saved segments, so it cannot meet a codec error; pieces that do not fit
    // together are the profile's damage (the metadata's reader tells of it), never the
    // picture's question.
    const JpegReport report = s_->err.report;
    const long warnings = s_->err.pub.num_warnings;
    s_->err.report = JpegReport::Silent;
    const bool read = jpeg_read_icc_profile(const_cast<jpeg_decompress_struct*>(&s_->cinfo), &data, &length);
    s_->err.report = report;
    s_->err.pub.num_warnings = warnings;
    if (!read || !data) {
        std::free(data);
        return false;
    }
    profile.assign(data, data + length);
    std::free(data);
    return true;
}

bool JpegDecoder::cmyk() const {
    return isOpen() && (s_->cinfo.jpeg_color_space == JCS_CMYK || s_->cinfo.jpeg_color_space == JCS_YCCK);
}
bool JpegDecoder::cmykInverted() const { return isOpen() && s_->cinfo.saw_Adobe_marker; }

int JpegDecoder::outputComponents() const {
    if (!isOpen())
        return 0;
    if (s_->cmyk && s_->keepCmyk)
        return 4;
    if (s_->cmyk)
        return s_->greyFromCmyk ? 1 : 3;
    return s_->cinfo.out_color_components;
}

bool JpegDecoder::configure(const JpegDecodeSetup& setup) {
    VUZAD_JPEG_GUARD();
    jpeg_decompress_struct& c = s_->cinfo;
    c.scale_num = 1;
    c.scale_denom = unsigned(setup.denominator);
    c.do_fancy_upsampling = setup.fastUpsampling ? FALSE : TRUE;
    c.dct_method = setup.dct == JpegDct::IntFast ? JDCT_IFAST : setup.dct == JpegDct::Float ? JDCT_FLOAT : JDCT_ISLOW;
    // Palettes are made by the program's own mapper, never by the codec's quantizer.
    c.quantize_colors = FALSE;
    c.two_pass_quantize = FALSE;
    c.dither_mode = JDITHER_NONE;
    s_->cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    s_->keepCmyk = s_->cmyk && setup.keepCmyk && !setup.grey;
    s_->greyFromCmyk = s_->cmyk && setup.grey;
    if (s_->cmyk)
        c.out_color_space = JCS_CMYK;
    else if (setup.grey)
        c.out_color_space = JCS_GRAYSCALE;
    else if (c.jpeg_color_space != JCS_GRAYSCALE)
        c.out_color_space = JCS_EXT_BGR;  // anything the codec cannot turn into this is its error
    jpeg_calc_output_dimensions(&c);
    return true;
}

bool JpegDecoder::start() {
    VUZAD_JPEG_GUARD();
    jpeg_start_decompress(&s_->cinfo);
    return true;
}

bool JpegDecoder::trialFirstScan(int part, bool& ranOut) { return trialScans(0, part, ranOut); }

bool JpegDecoder::trialScans(int whole, int part, bool& ranOut) {
    ranOut = false;
    VUZAD_JPEG_GUARD();
    jpeg_decompress_struct& c = s_->cinfo;
    // Buffered-image mode hands the scans over one block row at a time; no output is started.
    c.buffered_image = TRUE;
    c.mem->request_virt_barray = requestScratchBlocks;
    c.mem->access_virt_barray = accessScratchBlocks;
    jpeg_start_decompress(&c);
    const JDIMENSION wanted = std::max<JDIMENSION>(1, c.total_iMCU_rows / JDIMENSION(part));
    auto inTrial = [&] { return c.input_scan_number <= whole || c.input_iMCU_row < wanted; };
    int step = JPEG_ROW_COMPLETED;
    while (step != JPEG_REACHED_EOI && step != JPEG_SUSPENDED && inTrial() && !dataEnded())
        step = jpeg_consume_input(&c);
    ranOut = dataEnded();
    return true;
}

bool JpegDecoder::allocSampleRows(int rows) {
    VUZAD_JPEG_GUARD();
    jpeg_decompress_struct& c = s_->cinfo;
    const JDIMENSION rowBytes = c.output_width * JDIMENSION(c.output_components);
    s_->rows = (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE, rowBytes, JDIMENSION(rows));
    s_->rowCount = rows;
    return true;
}

bool JpegDecoder::readRows(int& count) {
    count = 0;
    if (!isOpen() || s_->failed || !s_->rows)
        return false;
    if (setjmp(s_->err.recovery)) {
        s_->failed = true;
        return false;
    }
    count = int(jpeg_read_scanlines(&s_->cinfo, s_->rows, JDIMENSION(s_->rowCount)));
    if (s_->cmyk && !s_->keepCmyk) {
        const int width = int(s_->cinfo.output_width);
        const bool inverted = s_->cinfo.saw_Adobe_marker;
        for (int i = 0; i < count; ++i) {
            cmykToBgr(s_->rows[i], width, inverted);
            if (s_->greyFromCmyk)
                bgrToGrey(s_->rows[i], width);
        }
    }
    return true;
}

const std::uint8_t* JpegDecoder::SampleRow(int i) const { return s_->rows[i]; }

bool JpegDecoder::finish() {
    VUZAD_JPEG_GUARD();
    jpeg_finish_decompress(&s_->cinfo);
    return true;
}

// ---- Compression ----

namespace {

// The encoder's whole-picture coefficient arrays (optimised coding keeps every block until the
// end) in one block of our own: a batch worker keeps that block from one file to the next,
// where the codec's arrays would be fresh memory, faulted in as it fills and unmapped after
// every file (a cost that grows with the workers, as each unmapping interrupts them all).
struct HeldCoefficients {
    struct Array {
        JDIMENSION blocksPerRow = 0;
        JDIMENSION rows = 0;
        std::uint64_t offset = 0;  // in the block
        JBLOCKARRAY rowPointers = nullptr;
    };
    Array arrays[MAX_COMPONENTS];
    int count = 0;
    std::uint64_t bytes = 0;
    Block block;
    // The codec's own methods, for the arrays left to it.
    jvirt_barray_ptr (*codecRequest)(j_common_ptr, int, boolean, JDIMENSION, JDIMENSION, JDIMENSION) = nullptr;
    void (*codecRealize)(j_common_ptr) = nullptr;
    JBLOCKARRAY (*codecAccess)(j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION, boolean) = nullptr;

    void reset() {
        count = 0;
        bytes = 0;
        block.Free();
    }
    Array* find(jvirt_barray_ptr ptr) {
        for (int i = 0; i < count; ++i)
            if (ptr == reinterpret_cast<jvirt_barray_ptr>(&arrays[i]))
                return &arrays[i];
        return nullptr;
    }
};

HeldCoefficients& heldOf(j_common_ptr cinfo) { return *static_cast<HeldCoefficients*>(cinfo->client_data); }

jvirt_barray_ptr requestHeldBlocks(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                   JDIMENSION rows, JDIMENSION maxAccess) {
    HeldCoefficients& held = heldOf(cinfo);
    const std::uint64_t bytes = std::uint64_t(blocksPerRow) * rows * sizeof(JBLOCK);
    // Near the memory limit the codec's arrays decide what happens, as they always did.
    const long limit = cinfo->mem->max_memory_to_use;
    if (pool != JPOOL_IMAGE || held.count == MAX_COMPONENTS || (limit > 0 && held.bytes + bytes > std::uint64_t(limit) / 2))
        return held.codecRequest(cinfo, pool, preZero, blocksPerRow, rows, maxAccess);
    HeldCoefficients::Array& array = held.arrays[held.count++];
    array.blocksPerRow = blocksPerRow;
    array.rows = rows;
    array.offset = held.bytes;
    array.rowPointers = static_cast<JBLOCKARRAY>((*cinfo->mem->alloc_small)(cinfo, pool, std::size_t(rows) * sizeof(JBLOCKROW)));
    held.bytes += bytes;
    return reinterpret_cast<jvirt_barray_ptr>(&array);
}

// After every array was requested, before the first access. The block is zero-filled, as
// fresh memory was.
void realizeHeldBlocks(j_common_ptr cinfo) {
    HeldCoefficients& held = heldOf(cinfo);
    held.codecRealize(cinfo);
    if (held.count == 0 || held.block)
        return;
    held.block = Block::Allocate(held.bytes);
    if (!held.block)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 4);
    for (int i = 0; i < held.count; ++i) {
        HeldCoefficients::Array& array = held.arrays[i];
        auto* first = reinterpret_cast<JBLOCKROW>(held.block.data() + array.offset);
        for (JDIMENSION r = 0; r < array.rows; ++r)
            array.rowPointers[r] = first + std::size_t(r) * array.blocksPerRow;
    }
}

JBLOCKARRAY accessHeldBlocks(j_common_ptr cinfo, jvirt_barray_ptr ptr, JDIMENSION startRow, JDIMENSION rows,
                             boolean writable) {
    HeldCoefficients& held = heldOf(cinfo);
    HeldCoefficients::Array* array = held.find(ptr);
    if (!array)
        return held.codecAccess(cinfo, ptr, startRow, rows, writable);
    if (!held.block || startRow + rows > array->rows || startRow + rows < startRow)
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    return array->rowPointers + startRow;
}

}  // namespace

struct JpegEncoderState {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    bool created = false;
    bool failed = false;
    JSAMPARRAY row = nullptr;
    HeldCoefficients held;
};

JpegEncoder::JpegEncoder() : s_(new (std::nothrow) JpegEncoderState) {
    if (s_)
        s_->err.report = JpegReport::Compression;
}

JpegEncoder::~JpegEncoder() {
    destroy();
    delete s_;
}

bool JpegEncoder::isOpen() const { return s_ && s_->created; }

void JpegEncoder::destroy() {
    if (isOpen()) {
        jpeg_destroy_compress(&s_->cinfo);
        s_->created = false;
        s_->row = nullptr;
        s_->held.reset();
    }
}

bool JpegEncoder::open(std::FILE* stream, std::size_t maxMemory, const char* fileName) {
    if (!s_) {
        reportNoMemory();
        return false;
    }
    destroy();
    s_->failed = false;
    installErrorManager(s_->err, JpegReport::Compression);
    s_->err.outputName = fileName;
    s_->cinfo.err = &s_->err.pub;
    if (setjmp(s_->err.recovery)) {
        s_->failed = true;
        return false;
    }
    jpeg_create_compress(&s_->cinfo);
    s_->created = true;
    s_->cinfo.mem->max_memory_to_use = long(maxMemory);
    jpeg_memory_mgr& mem = *s_->cinfo.mem;
    s_->held.codecRequest = mem.request_virt_barray;
    s_->held.codecRealize = mem.realize_virt_arrays;
    s_->held.codecAccess = mem.access_virt_barray;
    mem.request_virt_barray = requestHeldBlocks;
    mem.realize_virt_arrays = realizeHeldBlocks;
    mem.access_virt_barray = accessHeldBlocks;
    s_->cinfo.client_data = &s_->held;
    jpeg_stdio_dest(&s_->cinfo, stream);
    return true;
}

bool JpegEncoder::configure(const JpegEncodeSetup& setup) {
    VUZAD_JPEG_GUARD();
    jpeg_compress_struct& c = s_->cinfo;
    c.image_width = JDIMENSION(setup.width);
    c.image_height = JDIMENSION(setup.height);
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, setup.grey ? JCS_GRAYSCALE : JCS_YCbCr);
    jpeg_set_quality(&c, setup.quality, FALSE);
    c.optimize_coding = setup.optimize ? TRUE : FALSE;
    c.density_unit = UINT8(setup.densityUnit);
    c.X_density = UINT16(setup.xDensity);
    c.Y_density = UINT16(setup.yDensity);
    c.JFIF_minor_version = UINT8(setup.jfifMinor);
    c.smoothing_factor = 0;
    s_->row = (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE, c.image_width * 3, 1);
    return true;
}

std::uint8_t* JpegEncoder::SampleRow() { return s_ && s_->row ? s_->row[0] : nullptr; }

bool JpegEncoder::start() {
    VUZAD_JPEG_GUARD();
    jpeg_start_compress(&s_->cinfo, TRUE);
    return true;
}

bool JpegEncoder::writeMarker(int marker, const std::uint8_t* body, std::size_t size) {
    VUZAD_JPEG_GUARD();
    jpeg_write_marker(&s_->cinfo, marker, body, unsigned(size));
    return true;
}

bool JpegEncoder::writeRow() {
    if (!isOpen() || s_->failed || !s_->row)
        return false;
    if (setjmp(s_->err.recovery)) {
        s_->failed = true;
        return false;
    }
    jpeg_write_scanlines(&s_->cinfo, s_->row, 1);
    return true;
}

bool JpegEncoder::finish() {
    VUZAD_JPEG_GUARD();
    jpeg_finish_compress(&s_->cinfo);
    return true;
}
