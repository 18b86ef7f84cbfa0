#pragma once
// The one place that talks to libjpeg. It owns the codec objects, the error manager with
// its recovery point and the sample buffers, and hands rows over in blue, green, red order.
// Every call that can meet a codec error answers false once the error has been reported
// (or silently, for the probe); after a false answer only Destroy is meaningful.
// Nothing outside this pair of files sees a libjpeg type.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

enum class JpegDct : int { IntAccurate = 0, IntFast = 1, Float = 2 };

// What the reader asks of the decompressor.
struct JpegDecodeSetup {
    int denominator = 1;          // scale 1/1, 1/2, 1/4 or 1/8
    bool fastUpsampling = false;  // chroma not smoothed
    JpegDct dct = JpegDct::IntAccurate;
    bool grey = false;
    // A CMYK file's four inks handed out as stored, for its colour profile to convert.
    bool keepCmyk = false;
};

// What the writer asks of the compressor. Input rows are always 3 bytes blue, green, red.
struct JpegEncodeSetup {
    int width = 0;
    int height = 0;
    int quality = 75;
    bool grey = false;      // one-component file
    bool optimize = false;  // optimised Huffman tables
    // The JFIF header's resolution (unit 0: an aspect ratio only) and version 1.minor.
    int densityUnit = 0, xDensity = 1, yDensity = 1, jfifMinor = 1;
};

// How the codec's errors and warnings reach the user: not at all (the probe), or as a
// warning box and a question ending in ".\nAbort decompression?" / ".\nAbort compression?".
enum class JpegReport { Silent, Decompression, Compression };

struct JpegDecoderState;
struct JpegEncoderState;

class JpegDecoder {
public:
    explicit JpegDecoder(JpegReport report);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Creates the decompression object reading from stream; maxMemory caps the codec's pool.
    bool open(std::FILE* stream, std::size_t maxMemory);
    // As Open, reading the bytes in memory (which must outlive the decoder).
    bool open(const std::uint8_t* bytes, std::size_t size, std::size_t maxMemory);
    bool readHeader();
    int imageWidth() const;
    int imageHeight() const;
    // True when the file's scans are arithmetic-coded rather than Huffman-coded.
    bool arithmeticCoded() const;
    // True when the scans come one refinement after another rather than each whole.
    bool progressive() const;
    // True once the data ran out, a Huffman scan's data ended at a marker, or an arithmetic
    // scan's data went bad, before the picture ended.
    bool dataEnded() const;
    // True once the codec has warned of anything (damaged data, a marker out of place).
    bool warned() const;
    // The ICC profile of the APP2 segments, put together in their order; false when there is
    // none or its pieces do not fit together.
    bool iccProfile(std::vector<std::uint8_t>& profile) const;
    // True for four-component files, and for those whose inks are stored inverted (Adobe's).
    bool cmyk() const;
    bool cmykInverted() const;
    // Sets the decoding parameters and works out the output size.
    bool configure(const JpegDecodeSetup& setup);
    int outputWidth() const;
    int outputHeight() const;
    // 1 (grey), 3 (blue, green, red) or, with keepCmyk, 4 (the inks) bytes per pixel in the
    // rows handed out.
    int outputComponents() const;
    bool start();
    // In place of Start, after Configure: decodes the first 1/part of the first scan's block
    // rows, coefficients only, into a few scratch rows whatever size the header declares;
    // ranOut tells whether the data ended on the way. Only Destroy may follow.
    bool trialFirstScan(int part, bool& ranOut);
    // As TrialFirstScan, after decoding the first whole scans in full: a progressive file's
    // first scan holds only the coarsest part of each block.
    bool trialScans(int whole, int part, bool& ranOut);
    // Takes the 16-row sample buffer from the codec's image pool.
    bool allocSampleRows(int rows);
    // Reads the next rows into the sample buffer; count is how many arrived.
    bool readRows(int& count);
    const std::uint8_t* SampleRow(int i) const;
    int rowsDone() const;
    bool finish();
    // Releases the codec object; safe to call more than once.
    void destroy();
    bool isOpen() const;

private:
    bool openSource(std::FILE* stream, const std::uint8_t* bytes, std::size_t size, std::size_t maxMemory);
    JpegDecoderState* s_;
};

class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // FileName, which must outlive the encoder, is named by a write error.
    bool open(std::FILE* stream, std::size_t maxMemory, const char* fileName = nullptr);
    // Sets the parameters and takes the one-row sample buffer from the image pool.
    bool configure(const JpegEncodeSetup& setup);
    // The sample row to fill with width x 3 bytes before WriteRow.
    std::uint8_t* SampleRow();
    // Starts compression, writing all tables.
    bool start();
    // Writes a marker segment with the body given, after Start and before the first row.
    bool writeMarker(int marker, const std::uint8_t* body, std::size_t size);
    bool writeRow();
    bool finish();
    void destroy();
    bool isOpen() const;

private:
    JpegEncoderState* s_;
};
