#pragma once
// libjxl and its thread pool, loaded when a JPEG XL file is first looked into, read or written
// rather than at start-up: with the libraries they bring they took longer to load and set up
// than a whole small conversion of another format. Codec files call them under their own names
// through formats/jxl_calls.h.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

// Every function the program calls, of libjxl and of libjxl_threads.
#define VUZAD_JXL_FUNCTIONS(X) \
    X(JxlColorEncodingSetToSRGB) \
    X(JxlDecoderCloseInput) \
    X(JxlDecoderCreate) \
    X(JxlDecoderDestroy) \
    X(JxlDecoderGetBasicInfo) \
    X(JxlDecoderGetBoxType) \
    X(JxlDecoderGetColorAsEncodedProfile) \
    X(JxlDecoderGetColorAsICCProfile) \
    X(JxlDecoderGetFrameHeader) \
    X(JxlDecoderGetICCProfileSize) \
    X(JxlDecoderImageOutBufferSize) \
    X(JxlDecoderProcessInput) \
    X(JxlDecoderReleaseBoxBuffer) \
    X(JxlDecoderSetBoxBuffer) \
    X(JxlDecoderSetDecompressBoxes) \
    X(JxlDecoderSetImageOutBuffer) \
    X(JxlDecoderSetInput) \
    X(JxlDecoderSetParallelRunner) \
    X(JxlDecoderSubscribeEvents) \
    X(JxlEncoderAddBox) \
    X(JxlEncoderAddImageFrame) \
    X(JxlEncoderAddJPEGFrame) \
    X(JxlEncoderCloseBoxes) \
    X(JxlEncoderCloseInput) \
    X(JxlEncoderCreate) \
    X(JxlEncoderDestroy) \
    X(JxlEncoderFrameSettingsCreate) \
    X(JxlEncoderInitBasicInfo) \
    X(JxlEncoderProcessOutput) \
    X(JxlEncoderSetBasicInfo) \
    X(JxlEncoderSetColorEncoding) \
    X(JxlEncoderSetFrameDistance) \
    X(JxlEncoderSetFrameLossless) \
    X(JxlEncoderSetICCProfile) \
    X(JxlEncoderSetParallelRunner) \
    X(JxlEncoderStoreJPEGMetadata) \
    X(JxlEncoderUseBoxes) \
    X(JxlSignatureCheck)
#define VUZAD_JXL_THREADS_FUNCTIONS(X) \
    X(JxlThreadParallelRunner) \
    X(JxlThreadParallelRunnerCreate) \
    X(JxlThreadParallelRunnerDefaultNumWorkerThreads) \
    X(JxlThreadParallelRunnerDestroy)

struct JxlLibrary {
#define VUZAD_JXL_POINTER(name) decltype(&::name) name = nullptr;
    VUZAD_JXL_FUNCTIONS(VUZAD_JXL_POINTER)
    VUZAD_JXL_THREADS_FUNCTIONS(VUZAD_JXL_POINTER)
#undef VUZAD_JXL_POINTER
    std::string missing;  // why the libraries or one of their functions could not be had
};

// The functions, bound on the first call (from any thread). Where the libraries cannot be
// opened, a JPEG XL file is still told by its signature, and its read or write says why it fails.
const JxlLibrary& jxlLibrary();
bool jxlLibraryPresent();
std::string jxlLibraryMissingText();

// False for bytes that cannot start a JPEG XL codestream (FF 0A) or container (its 12-byte
// signature box), which the library would refuse too: the other formats are told apart
// without loading it. Two zero bytes are not enough: a Targa header often starts so.
inline bool mayStartJxl(const std::uint8_t* p, std::size_t got) {
    static constexpr std::uint8_t kContainer[12] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    return (got >= 2 && p[0] == 0xFF && p[1] == 0x0A) ||
           (got >= sizeof kContainer && std::memcmp(p, kContainer, sizeof kContainer) == 0);
}
