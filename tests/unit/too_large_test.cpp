// A picture wider or higher than an image can be is refused by its name and the limit, in
// every reader, while identification still tells the size the file declares.

#include <gtest/gtest.h>

#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "shell/program_state.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/unit/test_support.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, int v) {
    b[at] = std::uint8_t(v & 0xFF);
    b[at + 1] = std::uint8_t(v >> 8);
}

// An 18-byte true-colour Targa header and one row's worth of pixels.
Bytes targa(int width, int height) {
    Bytes b(18 + 3 * 16, 0);
    b[2] = 2;
    put16(b, 12, width);
    put16(b, 14, height);
    b[16] = 24;
    b[17] = 0x20;
    return b;
}

// A GIF with a two-colour table and an image descriptor of the given size.
Bytes gif(int width, int height) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    put16(b, 6, width);
    put16(b, 8, height);
    const Bytes descriptor = {',', 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0x4C, 0x01, 0, ';'};
    const std::size_t at = b.size();
    b.insert(b.end(), descriptor.begin(), descriptor.end());
    put16(b, at + 5, width);
    put16(b, at + 7, height);
    return b;
}

class TooLargeTest : public ::testing::Test, public HostFixture {
protected:
    ProgramState program;
    TempDir dir;

    // A small picture saved by the program, its first frame rewritten to declare 40000 x 8
    // (PNG's own case is in png_webp_test.cpp).
    Bytes declaredWide(int format) {
        DIBImage picture;
        EXPECT_TRUE(picture.Create(4, 4, true, nullptr, 0, 0));
        picture.SetFormat(format);
        const std::string path = dir.file("small");
        EXPECT_TRUE(saveFile(program.engine, picture, path));
        Bytes b = readBytes(path);
        if (format == Jpeg) {
            for (std::size_t i = 2; i + 9 < b.size(); ++i)
                if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                    b[i + 5] = 0, b[i + 6] = 8;                  // height
                    b[i + 7] = 40000 >> 8, b[i + 8] = 40000 & 0xFF;  // width
                    break;
                }
        }
        return b;
    }
};
}  // namespace

TEST_F(TooLargeTest, EveryReaderRefusesASideOverTheLimitByNameAndInfoTellsTheTrueSize) {
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height;
    } const cases[] = {
        {"wide.bmp", BitmapFixture{.width = 40000, .height = 1, .bits = 24, .rows = Bytes(120000, 0)}.file(), 40000, 1},
        {"tall.bmp", BitmapFixture{.width = 1, .height = -40000, .bits = 24, .rows = Bytes(160000, 0)}.file(), 1, 40000},
        {"os2.bmp", BitmapFixture{.width = 40000, .height = 1, .bits = 24, .rows = Bytes(120000, 0), .headerSize = 12}.file(),
         40000, 1},
        {"wide.tga", targa(40000, 2), 40000, 2},
        {"wide.gif", gif(40000, 2), 40000, 2},
        {"wide.jpg", declaredWide(Jpeg), 40000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeBytes(path, c.bytes);
        const ProbeResult probe = probeFormatAndSize(program.engine, path);
        EXPECT_EQ(probe.width, c.width);
        EXPECT_EQ(probe.height, c.height);
        host.messages.clear();
        DIBImage image;
        EXPECT_FALSE(loadFile(program.engine, image, path));
        EXPECT_TRUE(image.IsEmpty());
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.lastText(), path + " is too large: at most 32767 pixels a side");
    }
}
