// Any input given to the frame sequences of animated GIF and WebP: opening and composing
// frames (twice round, so the restart after the last is covered) must end in a reason or in
// frames, never in a crash, a hang or a read or write outside the canvas.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/dibimage.h"
#include "formats/animation/frame_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The sequences read files: the input goes to one of the process's own.
    static const std::string path = "/tmp/vuzad-animation-fuzz-" + std::to_string(getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string error;
    auto frames = openFrameSequence(path, error);
    if (frames) {
        const int steps = frames->frameCount() < 32 ? 2 * frames->frameCount() : 32;
        DIBImage image;
        for (int i = 0; i < steps && frames->next(error); ++i)
            frames->copyTo(image, 0x808080);
    }
    return 0;
}
