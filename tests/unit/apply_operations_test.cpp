// The redimension, crop and text operations of a headless run: arguments, errors and effects.
#include <gtest/gtest.h>

#include "app/apply_operations.h"
#include "core/image_lock.h"
#include "tests/unit/pixel_support.h"
#include "tests/unit/test_support.h"

namespace {

// Each test starts from its own 10 x 8 image in which every pixel's blue byte tells where it
// began. Operations go through run(), which joins name and arguments with "=" and returns the code
// of applyOperation: 0 for success, 2 for a usage error, 1 when valid arguments still fail.
// blueAt() then shows which source pixel ended up where.
class OverlayStepsTest : public ::testing::Test {
protected:
    OverlayStepsTest() {
        EXPECT_TRUE(program.mainImage.Create(10, 8, true, nullptr, 0, 0));
        ImageLock mainImageLock(program.mainImage);
        EXPECT_TRUE(mainImageLock);
        // Blue is 10 * y + x, at most 79, so it fits a byte and is unique per pixel.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                program.mainImage.RowPtr(y)[3 * x] = std::uint8_t(10 * y + x);
    }
    int run(const std::string& name, const std::string& args) {
        // Cleared so that a message left by an earlier call cannot pass a later non-empty check.
        error.clear();
        return applyOperation(program, name + "=" + args, program.mainImage, error);
    }
    int blueAt(int x, int y) { return colorAt(program.mainImage, x, y).blue; }

    HostFixture hosts;
    ProgramState program;
    std::string error;
};

TEST_F(OverlayStepsTest, UsageErrors) {
    // Crop bounds are inclusive, so a right edge of 10 is already one past the last column, 9.
    struct Case { const char* name; const char* args; } cases[] = {
        {"redimension", "12"}, {"redimension", "0x5"}, {"redimension", "12x"}, {"redimension", "12x5x3"},
        {"redimension", "40000x5"}, {"redimension", "ax5"}, {"crop", "1,1,3"}, {"crop", "3,1,1,4"},
        {"crop", "0,0,10,7"}, {"crop", "-1,0,4,4"}, {"crop", "1,,3,4"}, {"text", "5,5,2,7"},
        {"text", "20,20,30,30"}, {"text", "1,2,3,x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.name, c.args), 2) << c.name << "=" << c.args;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(program.mainImage.Width(), 10);
    // Called directly because run() would add the "=" that "crop" must lack here.
    for (const char* operation : {"crop", "redimension=", "unknown=1"}) {
        error.clear();
        EXPECT_EQ(applyOperation(program, operation, program.mainImage, error), 2) << operation;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(OverlayStepsTest, RedimensionAndCrop) {
    ASSERT_EQ(run("redimension", "12x6"), 0);
    EXPECT_EQ(program.mainImage.Width(), 12);
    EXPECT_EQ(program.mainImage.Height(), 6);
    // Pixels keep their place and are not scaled: (9, 5) is still 10 * 5 + 9, and the added column
    // 10 is 0.
    EXPECT_EQ(blueAt(9, 5), 59);
    EXPECT_EQ(blueAt(10, 0), 0);
    ASSERT_EQ(run("crop", "2,1,4,5"), 0);  // inclusive: 3 x 5
    EXPECT_EQ(program.mainImage.Width(), 3);
    EXPECT_EQ(program.mainImage.Height(), 5);
    // Crops the 12 x 6 result: new (0, 0) is old (2, 1), hence 12, and new (2, 4) is old (4, 5),
    // hence 54.
    EXPECT_EQ(blueAt(0, 0), 12);
    EXPECT_EQ(blueAt(2, 4), 54);
}

TEST_F(OverlayStepsTest, TextNeedsTheRecordsTextAndARasterizer) {
    // An empty "Normal" text changes nothing, as Add Text draws nothing then.
    EXPECT_EQ(run("text", "0,0,9,7"), 0);
    TextAttributes a = program.settings.textAttributes(TextRecord::Normal);
    a.text = "Hi";
    program.settings.setTextAttributes(TextRecord::Normal, a);
    EXPECT_EQ(run("text", "0,0,9,7"), 1);
    EXPECT_NE(error.find("text"), std::string::npos);
    // Still 10 * 2 + 3: the failed text left this pixel inside its rectangle unchanged.
    EXPECT_EQ(blueAt(3, 2), 23);
}

}  // namespace
