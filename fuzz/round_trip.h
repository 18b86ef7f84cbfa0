#pragma once
// A fuzz input that loads is written again in the reader's own format and read back: the
// writer must give back every pixel's colour, whatever picture the fuzzer made.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "fuzz/fuzz_support.h"

inline void loadAndWriteBack(const std::uint8_t* data, std::size_t size, int format, int options) {
    TestHost recording;
    ScopedHost installed(recording);
    ProgramState program;
    setFuzzReadingOptions(program, options);
    DIBImage& image = program.mainImage;
    if (!loadBytes(program.engine, image, {data, size}, "fuzz input"))
        return;
    if (std::int64_t(image.Width()) * image.Height() > 250'000)
        return;
    static const std::string scratch = "/tmp/vuzad-fuzz-" + std::to_string(::getpid()) + ".out";
    image.SetFormat(format);
    // A picture in memory always writes, but for WebP's limit of 16383 a side (a lossless
    // file may declare 16384).
    const bool writable = format != WebP || (image.Width() <= 16383 && image.Height() <= 16383);
    if (!saveFile(program.engine, image, scratch)) {
        if (writable)
            std::abort();
        return;
    }
    program.settings.setNeedQuantizeRead(0);  // the second read must keep what was written
    DIBImage again;
    if (!loadFile(program.engine, again, scratch) || again.Width() != image.Width() || again.Height() != image.Height())
        std::abort();
    ImageLock a(image), b(again);
    const RGBQuad* ca = image.ColorsPtr();
    const RGBQuad* cb = again.ColorsPtr();
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* ra = image.RowPtr(y);
        const std::uint8_t* rb = again.RowPtr(y);
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint8_t* pa = image.IsTrueColor() ? ra + 3 * x : &ca[ra[x]].blue;
            const std::uint8_t* pb = again.IsTrueColor() ? rb + 3 * x : &cb[rb[x]].blue;
            if (pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2])
                std::abort();
        }
    }
}
