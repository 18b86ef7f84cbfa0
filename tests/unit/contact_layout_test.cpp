// The contact sheet's grid, thumbnail placement, labels and JPEG read scale.
#include <gtest/gtest.h>

#include "multi/contact_layout.h"

namespace {

// Every character 7 pixels wide, lines 16 pixels high; remembers what it measured.
class FixedFont : public RasterFont {
public:
    // Makes label sizes predictable from the byte count: a nine-byte name is 63 wide. It also logs
    // the text, so a test can check what was measured and in which order.
    TextExtent measure(const std::string& text) const override {
        measured.push_back(text);
        return {7 * int(text.size()), 16};
    }
    // Draws nothing; the layout tests need only the measurements.
    bool renderMask(const std::string&, TextAlign, int, int, std::uint8_t*) const override { return false; }
    // Mutable because measure is const in the interface but still has to log.
    mutable std::vector<std::string> measured;
};

// Records and paths run in parallel: index i in both is the same file.
struct Sheet {
    std::vector<ContactRecord> records;
    std::vector<std::string> paths;
    ContactGrid grid;
};

// Lays out a sheet of equally sized files. The sizes are stored in 16 bits, so they must stay
// within 32767, and the upper-case names let tests see the labels being lowered.
Sheet layout(int files, int fileWidth, int fileHeight, int sheetWidth = 800, int sheetHeight = 600) {
    Sheet s;
    for (int i = 0; i < files; ++i) {
        ContactRecord r;
        r.width = std::int16_t(fileWidth);
        r.height = std::int16_t(fileHeight);
        s.records.push_back(r);
        s.paths.push_back("/photos/IMG_" + std::to_string(i) + ".JPG");
    }
    FixedFont font;
    s.grid = layoutContactSheet(s.records, s.paths, font, sheetWidth, sheetHeight);
    return s;
}

TEST(ContactLayout, GridOfColumnsAndRows) {
    // Rows are never fewer than columns here, and the grid may have spare cells: 2 files stand in
    // one column, while 10 files take 3 x 4 = 12 cells.
    struct Case { int files, cols, rows; } cases[] = {
        {1, 1, 1}, {2, 1, 2}, {3, 2, 2}, {4, 2, 2}, {5, 2, 3}, {7, 3, 3}, {10, 3, 4}, {12, 3, 4}, {13, 4, 4},
    };
    for (const auto& c : cases) {
        const Sheet s = layout(c.files, 100, 100);
        EXPECT_EQ(s.grid.cols, c.cols) << c.files;
        EXPECT_EQ(s.grid.rows, c.rows) << c.files;
    }
}

TEST(ContactLayout, FourFilesOnTheDefaultSheet) {
    const Sheet s = layout(4, 400, 300);
    // Two columns have three gaps of 5, which gives the 15; 785 / 2 truncates to 392. The height
    // also gives up two label lines of 16, so 553 / 2 is 276.
    EXPECT_EQ(s.grid.cellWidth, 392);   // (800 - 15) / 2
    EXPECT_EQ(s.grid.cellHeight, 276);  // (600 - 32 - 15) / 2
    // 400 x 300 fits 392 x 276 as 368 x 276, centred across the cell.
    const ContactRecord& last = s.records[3];
    // The second column starts at 5 + 392 + 5 = 402, and (392 - 368) / 2 = 12 centres the
    // thumbnail in it.
    EXPECT_EQ(last.left, 402 + 12);
    EXPECT_EQ(last.top, 5 + 276 + 16 + 5);
    // Edges are inclusive, so 368 pixels end at left + 367.
    EXPECT_EQ(last.right, last.left + 367);
    EXPECT_EQ(last.bottom, last.top + 275);
    EXPECT_EQ(s.records[0].left, 5 + 12);
    EXPECT_EQ(s.records[0].top, 5);
    EXPECT_EQ(last.labelWidth, 7 * int(std::string("img_3.jpg").size()));
    EXPECT_EQ(last.labelHeight, 16);
    EXPECT_EQ(last.width, 400);  // the file's own size stays
}

TEST(ContactLayout, ThumbnailTakesTheFitAsItRounds) {
    // 1000 x 670 into 392 x 276: height 263 (262.64 rounded), width 393 (392.54 rounded), one
    // pixel wider than the cell; (392 - 393) / 2 truncates to 0.
    const Sheet s = layout(4, 1000, 670);
    // 392.54 is 263 x 1000 / 670: the width follows from the already rounded height.
    const ContactRecord& r = s.records[1];
    EXPECT_EQ(r.left, 402);
    EXPECT_EQ(r.right, 402 + 392);
    // The spare 13 pixels halve to 6, so the top is 11.
    EXPECT_EQ(r.top, 5 + (276 - 263) / 2);
    EXPECT_EQ(r.bottom, r.top + 262);
    // A sliver of an image rounds to nothing and keeps one pixel.
    const Sheet thin = layout(1, 30000, 1);
    // Equal edges mean one pixel, as edges are inclusive; the width collapses along with the
    // height.
    EXPECT_EQ(thin.records[0].right, thin.records[0].left);
    EXPECT_EQ(thin.records[0].bottom, thin.records[0].top);
}

TEST(ContactLayout, OneSmallFileIsEnlargedToFillItsCell) {
    const Sheet s = layout(1, 100, 50);
    // One cell loses only the two outer gaps, 800 - 10, and in height also one label line, 600 -
    // 10 - 16. At 790 wide, the 2:1 image is 395 high.
    EXPECT_EQ(s.grid.cellWidth, 790);
    EXPECT_EQ(s.grid.cellHeight, 574);
    const ContactRecord& r = s.records[0];
    EXPECT_EQ(r.right - r.left + 1, 790);
    EXPECT_EQ(r.bottom - r.top + 1, 395);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 5 + (574 - 395) / 2);
}

TEST(ContactLayout, TooManyFilesStillGiveRealRectangles) {
    const Sheet s = layout(900, 640, 480, 640, 480);
    // Label lines and gaps use up the whole sheet height here, yet each rectangle must still cover
    // at least one pixel.
    EXPECT_LE(s.grid.cellHeight, 0);
    for (const ContactRecord& r : s.records) {
        ASSERT_GE(r.right, r.left);
        ASSERT_GE(r.bottom, r.top);
    }
    // No files give a grid of zero columns.
    EXPECT_EQ(layout(0, 1, 1).grid.cols, 0);
}

TEST(ContactLayout, LabelsAreLowerCaseNames) {
    EXPECT_EQ(contactLabel("/Photos/Trip/IMG_0001.JPG"), "img_0001.jpg");
    EXPECT_EQ(contactLabel("Plain.Gif"), "plain.gif");
    EXPECT_EQ(contactLabel("/a/\xC3\x89t\xC3\xA9.BMP"), "\xC3\x89t\xC3\xA9.bmp");  // bytes past ASCII stay
    FixedFont font;
    std::vector<ContactRecord> records(2);
    std::vector<std::string> paths = {"/X/A.JPG", "/X/Bb.TGA"};
    layoutContactSheet(records, paths, font, 800, 600);
    // The first label is measured once more before the pass over all the files, hence the repeated
    // name.
    EXPECT_EQ(font.measured, (std::vector<std::string>{"a.jpg", "a.jpg", "bb.tga"}));
}

TEST(ContactLayout, LabelRectangleUnderTheThumbnail) {
    ContactRecord r;
    r.left = 100;
    r.right = 139;  // 40 wide
    r.top = 50;
    r.bottom = 80;
    r.labelHeight = 16;
    // The label starts on the thumbnail's bottom row, 80, and ends at 80 + 16 - 1 = 95. Alignment
    // 0 centres, 1 lines up the left edges, 2 the right ones: a label of 60 over 40 pixels starts
    // at 90, 100 or 80. A narrower label gets a rectangle ending at 138, one short of the
    // thumbnail's edge.
    struct Case { int labelWidth, alignment; Rect expected; } cases[] = {
        {60, 0, {90, 80, 149, 95}},   // wider than the thumbnail: overhangs both sides
        {60, 1, {100, 80, 159, 95}},
        {60, 2, {80, 80, 139, 95}},
        {30, 0, {100, 80, 138, 95}},  // narrower: spans the thumbnail
        {30, 2, {100, 80, 138, 95}},
    };
    for (const auto& c : cases) {
        r.labelWidth = std::int16_t(c.labelWidth);
        Rect got;
        ASSERT_TRUE(contactLabelRect(r, c.alignment, 800, 600, got));
        EXPECT_EQ(got, c.expected) << c.labelWidth << " align " << c.alignment;
    }
    r.labelWidth = 60;
    Rect clipped;
    // On a 120 x 90 sheet the unclipped right 149 and bottom 95 are cut to the last valid pixels,
    // 119 and 89.
    ASSERT_TRUE(contactLabelRect(r, 0, 120, 90, clipped));
    EXPECT_EQ(clipped, (Rect{90, 80, 119, 89}));
    // The label would now start below the 600-pixel sheet, so no rectangle is left and the call
    // reports false.
    r.bottom = 700;
    EXPECT_FALSE(contactLabelRect(r, 0, 800, 600, clipped));
}

TEST(ContactLayout, JpegScaleAndSheetSize) {
    // The step from 1 to 2 lies at one and a half times the thumbnail width: 588 is exactly 1.5 x
    // 392, and 587 falls just short. A ratio near 3, as 1200 to 392, takes 4.
    struct Case { int fileWidth, thumbWidth, denominator; } cases[] = {
        {3000, 392, 8}, {700, 392, 2}, {500, 392, 1}, {1200, 392, 4}, {588, 392, 2}, {587, 392, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contactJpegDenominator(c.fileWidth, c.thumbWidth), c.denominator) << c.fileWidth;
    // Numbers outside the list, such as 7 and -1, fall back to 800 x 600, the size that 1 selects.
    struct Size { int dim, w, h; } sizes[] = {{0, 640, 480}, {1, 800, 600}, {2, 1024, 768}, {3, 1280, 1024}, {7, 800, 600}, {-1, 800, 600}};
    for (const auto& s : sizes) {
        int w, h;
        contactSheetSize(s.dim, w, h);
        EXPECT_EQ(w, s.w) << s.dim;
        EXPECT_EQ(h, s.h) << s.dim;
    }
}

}  // namespace
