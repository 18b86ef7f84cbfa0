// One reader's resource mode: the input is read as a file of any declared size, as the
// command line reads it (defaults, every question answered so that reading goes on), and
// fails when it costs more memory or time than the picture it really holds
// (resource_budget.h). Built once per reader as READER_resource_fuzzer; run it with
// fuzz/run_resource.sh, which also sets the sanitizer's own memory limits.

#include <cstdio>
#include <string>

#include "formats/dispatch.h"
#include "formats/picture_budget.h"
#include "fuzz/resource_budget.h"
#include "platform/headless_host.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

#ifndef VUZAD_RESOURCE_READER
#error "Define VUZAD_RESOURCE_READER as the reader's format code"
#endif

namespace {
// The memory the readers believe the system has: the memory cap refuses a real picture
// above it before anything is taken, so that one run never holds more than a few of these.
constexpr std::uint64_t kStandInAvailable = std::uint64_t(512) << 20;

bool isThisReader(int format) {
    const int reader = VUZAD_RESOURCE_READER;
    return format == reader || (reader == WindowsBmp && format == Os2Bmp);
}

// Records messages as the test host does, but answers every question as the command line does.
class GoOnHost : public TestHost {
public:
    int messageBox(HostWindow owner, const std::string& text, const std::string& caption, int style) override {
        TestHost::messageBox(owner, text, caption, style);
        return HeadlessHost::answerToGoOn(style, text);
    }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setAvailableMemoryForTests(kStandInAvailable);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GoOnHost recording;
    ScopedHost installed(recording);
    ProgramState program;
    const std::span<const std::uint8_t> input(data, size);
    resource::Meter meter;
    if (!isThisReader(probeBytes(program.engine, input, "fuzz input").format))
        return 0;
    DIBImage& image = program.mainImage;
    const bool clean = loadBytes(program.engine, image, input, "fuzz input") && recording.messages.empty();
    const std::uint64_t bytes = meter.peakBytes();
    const double seconds = meter.seconds();

    const std::uint64_t pixels = clean ? std::uint64_t(image.Width()) * std::uint64_t(image.Height()) : 0;
    const std::uint64_t picture = clean ? pictureBlockBytes(image.Width(), image.Height(), image.BitCount()) : 0;
    const resource::Allowance allowed = resource::allowanceFor(picture, pixels);
    if (bytes <= allowed.bytes && seconds <= allowed.seconds)
        return 0;
    std::fprintf(stderr, "resource: a %zu-byte input cost %.1f MB and %.2f s (allowed %.1f MB, %.2f s): ", size,
                 double(bytes) / (1 << 20), seconds, double(allowed.bytes) / (1 << 20), allowed.seconds);
    if (clean)
        std::fprintf(stderr, "it holds a %d x %d picture\n", image.Width(), image.Height());
    else
        std::fprintf(stderr, "it read as %s\n",
                     recording.messages.empty() ? "nothing" : ("\"" + recording.lastText() + "\"").c_str());
    std::abort();
}
