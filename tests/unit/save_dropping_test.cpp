#include <gtest/gtest.h>

#include "formats/dispatch.h"
#include "shell/program_state.h"
#include "tests/unit/test_support.h"

namespace {

// A save that gives the picture's memory back as it writes writes the same bytes as one that
// keeps it, for every way the JPEG writer takes rows, and leaves the image empty.
TEST(SaveDroppingImage, WritesTheBytesOfAnOrdinarySave) {
    HostFixture fixture;
    ProgramState program;
    TempDir dir;
    struct Case {
        const char* what;
        bool trueColor;
        int optimise, grey;
    } cases[] = {
        {"true colour, optimised coding", true, 1, 0},
        {"true colour, standard tables", true, 0, 0},
        {"palette, written grey", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program.settings.store(IntOption::JpegEntOpt, c.optimise);
        program.settings.store(IntOption::SaveJpegGS, c.grey);
        const auto make = [&](DIBImage& image) {
            // Rows of 2,400 bytes over a megabyte: many whole pages are given back on the way.
            const RGBQuad grey[2] = {{10, 20, 30, 0}, {200, 150, 100, 0}};
            ASSERT_TRUE(image.Create(800, 600, c.trueColor, c.trueColor ? nullptr : grey, c.trueColor ? 0 : 2, 0));
            ASSERT_TRUE(image.Lock());
            for (int y = 0; y < 600; ++y) {
                std::uint8_t* row = image.RowPtr(y);
                const std::uint64_t bytes = image.RowBytes();
                for (std::uint64_t x = 0; x < bytes; ++x)
                    row[x] = c.trueColor ? std::uint8_t((x * 7 + std::uint64_t(y) * 3) & 255) : std::uint8_t((x / 9 + y / 5) & 1);
            }
            image.Unlock();
            image.SetFormat(Jpeg);
        };
        DIBImage kept, dropped;
        make(kept);
        make(dropped);
        ASSERT_TRUE(saveFile(program.engine, kept, dir.file("kept.jpg")));
        ASSERT_TRUE(saveFileDroppingImage(program.engine, dropped, dir.file("dropped.jpg")));
        EXPECT_EQ(readBytes(dir.file("kept.jpg")), readBytes(dir.file("dropped.jpg")));
        EXPECT_TRUE(dropped.IsEmpty());
        EXPECT_FALSE(kept.IsEmpty());
    }
}

}  // namespace
