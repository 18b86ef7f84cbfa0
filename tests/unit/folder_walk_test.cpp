// Next and previous in the folder: natural order, pictures decided by content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "shell/folder_walk.h"
#include "shell/program_state.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/unit/test_support.h"

namespace {

// A 1 x 1 24-bit Windows bitmap.
std::vector<std::uint8_t> tinyBmp() { return BitmapFixture{.width = 1, .height = 1, .bits = 24, .rows = {1, 2, 3, 0}}.file(); }

TEST(FolderWalk, NaturalOrderComparesNumbersAsNumbers) {
    std::vector<std::string> names = {"img10.bmp", "IMG2.bmp", "img1.bmp", "img02b.bmp", "a.bmp", "img1.bmp.bak", "Img2.bmp", "z"};
    std::sort(names.begin(), names.end(), naturalLess);
    const std::vector<std::string> expected = {"a.bmp", "img1.bmp", "img1.bmp.bak", "IMG2.bmp", "Img2.bmp", "img02b.bmp", "img10.bmp", "z"};
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(naturalLess("x", "x"));
    EXPECT_TRUE(naturalLess("x9", "x10"));
    EXPECT_TRUE(naturalLess("x", "x1"));
}

TEST(FolderWalk, StepsOverThePicturesByContentAndWrapsRound) {
    HostFixture fixture;
    ProgramState program;
    TempDir dir;
    for (const char* name : {"shot10.jpg", "shot9.bmp", "shot1.bmp"})  // the .jpg is a bitmap: found anyway
        writeBytes(dir.file(name), tinyBmp());
    writeBytes(dir.file("notes.txt"), {'h', 'e', 'l', 'l', 'o', '\n'});
    writeBytes(dir.file("empty.bmp"), {});
    // Begins as a bitmap but is shorter than any header: the load would call it short.
    writeBytes(dir.file("stub.bmp"), {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::filesystem::create_directory(dir.file("sub9.bmp"));

    FolderWalk walk;
    walk.locate(dir.file("shot9.bmp"));
    EXPECT_EQ(walk.place(), 0);  // not counted yet: no place to show
    EXPECT_TRUE(walk.countSome(program.engine, 1 << 20));
    EXPECT_EQ(walk.count(), 3);
    EXPECT_EQ(walk.place(), 2);
    EXPECT_EQ(walk.step(program.engine, 1), dir.file("shot10.jpg"));
    EXPECT_EQ(walk.step(program.engine, -1), dir.file("shot1.bmp"));
    walk.locate(dir.file("shot10.jpg"));
    EXPECT_EQ(walk.place(), 3);
    EXPECT_EQ(walk.step(program.engine, 1), dir.file("shot1.bmp"));
    // A file that is not a picture of the folder starts from either end.
    walk.locate(dir.file("notes.txt"));
    EXPECT_EQ(walk.place(), 0);
    EXPECT_EQ(walk.step(program.engine, 1), dir.file("shot1.bmp"));
    EXPECT_EQ(walk.step(program.engine, -1), dir.file("shot10.jpg"));
    EXPECT_EQ(titleWithFolderPlace("shot9.bmp (1x1x16.7 million) - Vuzad Azi", "shot9.bmp", 2, 3),
              "shot9.bmp [2 of 3] (1x1x16.7 million) - Vuzad Azi");
    EXPECT_EQ(titleWithFolderPlace("Vuzad Azi", "shot9.bmp", 2, 3), "Vuzad Azi");
}

TEST(FolderWalk, ALonePictureHasNoNextOne) {
    HostFixture fixture;
    ProgramState program;
    TempDir dir;
    writeBytes(dir.file("only.bmp"), tinyBmp());
    FolderWalk walk;
    walk.locate(dir.file("only.bmp"));
    EXPECT_TRUE(walk.countSome(program.engine, 1 << 20));
    EXPECT_EQ(walk.count(), 1);
    EXPECT_EQ(walk.step(program.engine, 1), "");
}

// A step decides only the names it passes; the count is whole after countSome has decided the
// rest, and a name added to the folder is seen at the next locate.
TEST(FolderWalk, StepsBeforeCountingAndSeesTheFolderChange) {
    HostFixture fixture;
    ProgramState program;
    TempDir dir;
    for (const char* name : {"a1.bmp", "a2.txt", "a3.bmp", "a4.bmp", "a5.bmp"})
        writeBytes(dir.file(name), tinyBmp());
    writeBytes(dir.file("a2.txt"), {'n', 'o', '\n'});
    FolderWalk walk;
    walk.locate(dir.file("a1.bmp"));
    EXPECT_EQ(walk.step(program.engine, 1), dir.file("a3.bmp"));  // a2.txt passed over
    walk.locate(dir.file("a3.bmp"));
    EXPECT_FALSE(walk.counted());
    EXPECT_FALSE(walk.countSome(program.engine, 2));  // a1 and a4
    EXPECT_TRUE(walk.countSome(program.engine, 1));   // a5: the step decided a2 and a3
    EXPECT_EQ(walk.place(), 2);
    EXPECT_EQ(walk.count(), 4);

    writeBytes(dir.file("a0.bmp"), tinyBmp());
    walk.locate(dir.file("a3.bmp"));
    EXPECT_EQ(walk.place(), 0);
    walk.countSome(program.engine, 1 << 20);
    EXPECT_EQ(walk.place(), 3);
    EXPECT_EQ(walk.count(), 5);
    // A file no longer in the folder steps from where its name stood.
    walk.locate(dir.file("a2.bmp"));
    EXPECT_EQ(walk.step(program.engine, 1), dir.file("a3.bmp"));
    EXPECT_EQ(walk.step(program.engine, -1), dir.file("a1.bmp"));
}

}  // namespace
