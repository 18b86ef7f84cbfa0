// The files named on the command line: the first shown, the others stepped through in order.
#include "shell/given_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/program_state.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/unit/test_support.h"

namespace {
// Three bytes for the one pixel, and a fourth because bitmap rows are padded to a multiple of 4.
std::vector<std::uint8_t> tinyBmp() { return BitmapFixture{.width = 1, .height = 1, .bits = 24, .rows = {1, 2, 3, 0}}.file(); }
}  // namespace

// Only names are handled, so none of these files has to exist. Places count from 1, and holds
// compares with the name at the present place, so it turns false for c.gif after one step.
TEST(GivenFiles, StepsInTheOrderGivenAndWrapsRound) {
    TempDir dir;
    GivenFiles given;
    given.set({dir.file("c.gif"), dir.file("a.jpg"), dir.file("b.png")});
    EXPECT_EQ(given.count(), 3);
    EXPECT_EQ(given.first(), dir.file("c.gif"));
    EXPECT_TRUE(given.holds(dir.file("c.gif")));
    EXPECT_EQ(given.place(), 1);
    EXPECT_EQ(given.step(1), dir.file("a.jpg"));
    EXPECT_EQ(given.place(), 2);
    EXPECT_FALSE(given.holds(dir.file("c.gif")));
    EXPECT_EQ(given.step(1), dir.file("b.png"));
    EXPECT_EQ(given.step(1), dir.file("c.gif"));  // round to the first
    EXPECT_EQ(given.step(-1), dir.file("b.png"));
    EXPECT_EQ(given.place(), 3);
    // The same name twice is two places of the list.
    given.set({dir.file("a.jpg"), dir.file("a.jpg")});
    EXPECT_EQ(given.step(1), dir.file("a.jpg"));
    EXPECT_EQ(given.place(), 2);
}

TEST(GivenFiles, RelativeNamesStayTheOnesGivenAfterTheFolderChanges) {
    TempDir dir;
    const auto before = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back at the end. The checks
    // use EXPECT, which lets a failing test still reach that line.
    std::filesystem::current_path(dir.path());
    GivenFiles given;
    given.set({"one.bmp", "./two.bmp"});
    std::filesystem::current_path("/");
    EXPECT_EQ(given.first(), std::filesystem::path(dir.file("one.bmp")).lexically_normal().string());
    EXPECT_EQ(given.step(1), std::filesystem::path(dir.file("two.bmp")).lexically_normal().string());
    std::filesystem::current_path(before);
}

// Numbers in names compare by value and case is ignored, so 2 comes before 9 and 10; compared by
// character, img10 would precede img9. A folder without pictures and a plain file name come back
// unchanged.
TEST(GivenFiles, AFolderStandsForItsFirstPictureInNaturalOrder) {
    HostFixture fixture;
    ProgramState program;
    TempDir dir;
    std::filesystem::create_directory(dir.file("shots"));
    for (const char* name : {"shots/img10.bmp", "shots/img9.bmp", "shots/IMG2.bmp"})
        writeBytes(dir.file(name), tinyBmp());
    writeBytes(dir.file("shots/img1.txt"), {'n', 'o', '\n'});  // first by name, but no picture
    EXPECT_EQ(startingName(program.engine, dir.file("shots")), dir.file("shots/IMG2.bmp"));
    std::filesystem::create_directory(dir.file("none"));
    EXPECT_EQ(startingName(program.engine, dir.file("none")), dir.file("none"));
    EXPECT_EQ(startingName(program.engine, dir.file("shots/img9.bmp")), dir.file("shots/img9.bmp"));
}
