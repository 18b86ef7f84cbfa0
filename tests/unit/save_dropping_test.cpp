#include <gtest/gtest.h>

#include "formats/dispatch.h"
#include "platform/block.h"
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

// A batch worker keeps its picture's block and the JPEG writer's coefficients from one file to
// the next: a file written into memory another picture filled before is the file a fresh save
// writes, whatever the sizes met on the way.
TEST(SaveDroppingImage, AWorkerKeepingItsMemoryWritesWhatAFreshSaveWrites) {
    HostFixture fixture;
    ProgramState program;
    TempDir dir;
    program.settings.store(IntOption::JpegEntOpt, 1);
    struct Picture {
        int width, height, seed;
    } pictures[] = {{800, 600, 1}, {640, 800, 2}, {1000, 480, 3}, {800, 600, 4}};
    const auto save = [&](const Picture& p, const std::string& name) {
        DIBImage image;
        EXPECT_TRUE(image.Create(p.width, p.height, true, nullptr, 0, 0));
        EXPECT_TRUE(image.Lock());
        for (int y = 0; y < p.height; ++y)
            for (std::uint64_t x = 0; x < image.RowBytes(); ++x)
                image.RowPtr(y)[x] = std::uint8_t((x * std::uint64_t(p.seed) + std::uint64_t(y) * 5 + x * y / 97) & 255);
        image.Unlock();
        image.SetFormat(Jpeg);
        EXPECT_TRUE(saveFileDroppingImage(program.engine, image, dir.file(name)));
        return readBytes(dir.file(name));
    };
    std::vector<std::vector<std::uint8_t>> fresh;
    for (const Picture& p : pictures)
        fresh.push_back(save(p, "fresh.jpg"));
    ScopedBlockReuse worker;
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < std::size(pictures); ++i) {
            SCOPED_TRACE("picture " + std::to_string(i) + ", round " + std::to_string(round));
            EXPECT_EQ(save(pictures[i], "kept.jpg"), fresh[i]);
        }
}

}  // namespace
