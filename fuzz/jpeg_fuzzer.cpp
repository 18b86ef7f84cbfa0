// Feeds arbitrary bytes to the JPEG glue: the first-scan trial (whatever size the file
// declares: it keeps only a few block rows), the probe, the reader under a setup chosen by the
// first byte (answering the codec's warnings by the second), and the writer for what was read.

#include <cstdint>
#include <span>
#include <string>
#include <unistd.h>

#include "core/dibimage.h"
#include "formats/dispatch.h"
#include "formats/format_table.h"
#include "formats/jpeg_codec.h"
#include "platform/test_host.h"
#include "services/progress.h"
#include "shell/program_state.h"

namespace {
void tryFirstScan(std::span<const std::uint8_t> input) {
    JpegDecoder trial(JpegReport::Silent);
    JpegDecodeSetup small;
    small.denominator = 8;
    small.fastUpsampling = true;
    small.grey = true;
    bool ranOut = false;
    if (trial.open(input.data(), input.size(), 64u << 20) && trial.readHeader() && trial.configure(small))
        trial.trialFirstScan(8, ranOut);
}

// The writer still needs a file: saves go through a temporary file and a rename.
const std::string& scratchOutput() {
    static const std::string out = "/tmp/vuzad-jpeg-fuzz-" + std::to_string(::getpid()) + "-out.jpg";
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t choice = data[0], answers = data[1];
    const std::span<const std::uint8_t> input(data + 2, size - 2);

    TestHost testHost;
    ScopedHost scoped(testHost);
    testHost.defaultAnswer = (answers & 1) ? kIdYes : kIdNo;
    if (answers & 2)
        testHost.cancelAtPump(1 + (answers >> 2));

    ProgramState program;
    Settings& settings = program.settings;
    Engine& engine = program.engine;
    settings.setJpegDecompressionSetup(choice & 1);
    settings.setJpegDenomNormal(1 << ((choice >> 1) & 3));
    settings.setJpegDCTTypeNormal((choice >> 3) % 3);
    settings.setJpegFastUpNormal((choice >> 5) & 1);
    settings.setLoadJpegGSNormal((choice >> 6) & 1);
    settings.setNeedQuantizeRead(choice >> 7);
    settings.setUseSysPalette((answers >> 6) & 1);
    settings.setUseDithering(answers >> 7);

    tryFirstScan(input);
    DIBImage& image = program.mainImage;
    FileJob probe("fuzz input", input);
    if (jpegCodec.probe(engine, probe, true) != ProbeAnswer::Yes)
        return 0;
    // Large claimed sizes decode a whole picture of filler; keep iterations quick.
    if (std::int64_t(probe.probedWidth) * probe.probedHeight > 4'000'000)
        return 0;
    if (!loadBytes(engine, image, input, "fuzz input") || image.Width() * image.Height() > 250'000)
        return 0;
    settings.setSaveJpegGS(choice & 1);
    settings.setJpegEntOpt((choice >> 1) & 1);
    image.SetFormat(Jpeg);
    saveFile(engine, image, scratchOutput());
    return 0;
}
