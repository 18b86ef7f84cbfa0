// Writes a sample picture with the program's own image code: a colour gradient with a
// grey frame, as a Windows bitmap. Used by the run script and by tests that need a file.
//
//   vuzad-sample OUT.bmp [WIDTH HEIGHT] [--palette]

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "platform/headless_host.h"
#include "shell/program_state.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: vuzad-sample OUT.bmp [WIDTH HEIGHT] [--palette]\n", stderr);
        return 2;
    }
    int width = 320, height = 240;
    bool palette = false;
    int positional = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--palette") == 0) palette = true;
        else if (positional == 0) { width = std::atoi(argv[i]); ++positional; }
        else { height = std::atoi(argv[i]); ++positional; }
    }
    HeadlessHost h;
    ScopedHost installed(h);
    ProgramState program;
    DIBImage& image = program.mainImage;
    if (!image.Create(width, height, !palette, nullptr, 0, 0))
        return 1;
    {
        ImageLock lock(image);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = image.RowPtr(y);
            for (int x = 0; x < width; ++x) {
                bool frame = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
                int r = frame ? 128 : x * 255 / std::max(width - 1, 1);
                int g = frame ? 128 : y * 255 / std::max(height - 1, 1);
                int b = frame ? 128 : 255 - r / 2 - g / 2;
                if (palette) {
                    row[x] = std::uint8_t(nearestPaletteIndex(image.PaletteHandle(), r, g, b));
                } else {
                    row[3 * x] = std::uint8_t(b);
                    row[3 * x + 1] = std::uint8_t(g);
                    row[3 * x + 2] = std::uint8_t(r);
                }
            }
        }
    }
    image.SetFormat(WindowsBmp);
    return saveFile(program.engine, image, argv[1]) ? 0 : 1;
}
