// Text drawn into images through the Qt rasterizer: where the letters fall in each direction,
// the colours written, wrapping and alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "core/image_lock.h"
#include "platform/qt/qt_text_rasterizer.h"
#include "retouch/text_overlay.h"

namespace {

// Shared by the tests. A namespace-scope object is normally built before main() makes the GUI
// application, so its constructor must not depend on one.
const QtTextRasterizer kRasterizer;

// The bounding box of the pixels that satisfy the predicate, and how full its edges are.
struct Ink {
    // Edges are inclusive, so a right and bottom of -1 mean an empty box.
    Rect box{0, 0, -1, -1};
    int count = 0;
    // Kept so that the edge tests can read the pixels again; the image it looks at must still
    // exist and be locked.
    std::function<bool(int, int)> at;
    double rowFill(int y) const { return fill(box.left, y, 1, 0, box.width()); }
    double columnFill(int x) const { return fill(x, box.top, 0, 1, box.height()); }

private:
    // Steps n pixels from (x, y) by (dx, dy) and returns the share that is ink: 18 hits of 20 give
    // 0.9. n must not be 0, so the ink must be known to exist before an edge is asked for.
    double fill(int x, int y, int dx, int dy, int n) const {
        int hits = 0;
        for (int i = 0; i < n; ++i)
            hits += at(x + i * dx, y + i * dy);
        return double(hits) / n;
    }
};

Ink findInk(int w, int h, std::function<bool(int, int)> at) {
    Ink ink;
    ink.at = at;
    bool any = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y)) {
                ++ink.count;
                // The first hit seeds the box; starting from the default, left and top would stay
                // at 0 because min() cannot raise them.
                if (!any)
                    ink.box = {x, y, x, y};
                any = true;
                ink.box.left = std::min(ink.box.left, x);
                ink.box.right = std::max(ink.box.right, x);
                ink.box.top = std::min(ink.box.top, y);
                ink.box.bottom = std::max(ink.box.bottom, y);
            }
    return ink;
}

// The caller must hold an ImageLock. True colour has three bytes a pixel, blue first; a palette
// image has one index byte.
std::uint8_t* pixel(DIBImage& image, int x, int y) {
    return image.RowPtr(y) + (image.IsTrueColor() ? 3 * x : x);
}

// Ink of a true-colour image drawn on black: any nonzero pixel.
Ink inkOf(DIBImage& image) {
    return findInk(image.Width(), image.Height(), [&](int x, int y) {
        const std::uint8_t* p = pixel(image, x, y);
        return (p[0] | p[1] | p[2]) != 0;
    });
}

// Alignment 0 centres, 1 puts the text at the left and 2 at the right. The foreground is left at
// its default, which must not be black for inkOf() to find the letters.
TextAttributes bigLetters(const std::string& text, int direction, int alignment) {
    TextAttributes a;
    a.text = text;
    a.font = "DejaVu Sans";
    a.points = 40;
    a.direction = direction;
    a.alignment = alignment;
    return a;
}

// An upright L has a full left edge and a full bottom edge. Turned to run upwards, the stem lies
// along the bottom and the foot stands at the right; turned to run downwards, the stem is at the
// top and the foot at the left. A mirrored letter would fill another pair of edges.
TEST(TextOverlay, LettersFallWhereTheDirectionPutsThem) {
    // "L" shows orientation and mirroring: its stem and foot meet in one corner.
    struct Case {
        const char* name;
        int direction;
        Rect rect;
        // which edges of the letter's box are solid strokes
        bool topFull, bottomFull, leftFull, rightFull;
        // where the text starts inside the rectangle
        bool nearTop, nearBottom, nearLeft, nearRight;
    } cases[] = {
        {"horizontal", kHorizontal, {10, 10, 209, 89}, false, true, true, false, true, false, true, false},
        {"vertical up", kVerticalUp, {10, 10, 89, 209}, false, true, false, true, false, true, true, false},
        {"vertical down", kVerticalDown, {10, 10, 89, 209}, true, false, true, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DIBImage image;
        ASSERT_TRUE(image.Create(240, 240, true, nullptr, 0, 0));
        ASSERT_TRUE(DrawTextIntoImage(&kRasterizer, image, bigLetters("L", c.direction, 1), &c.rect));
        ImageLock lock(image);  // the ink's edge tests read the pixels again
        ASSERT_TRUE(lock);
        const Ink ink = inkOf(image);
        ASSERT_GT(ink.count, 100);
        // intersectRect cuts inside down to the overlap, so it stays equal to the ink's box if and
        // only if no ink lies outside the rectangle.
        Rect inside = ink.box;
        ASSERT_TRUE(intersectRect(inside, c.rect));
        EXPECT_EQ(inside, ink.box) << "ink outside the rectangle";
        // An edge with more than 90% ink counts as a solid stroke, which allows for a few missing
        // pixels.
        EXPECT_EQ(ink.rowFill(ink.box.top) > 0.9, c.topFull);
        EXPECT_EQ(ink.rowFill(ink.box.bottom) > 0.9, c.bottomFull);
        EXPECT_EQ(ink.columnFill(ink.box.left) > 0.9, c.leftFull);
        EXPECT_EQ(ink.columnFill(ink.box.right) > 0.9, c.rightFull);
        // The text must lie within 20 pixels of the sides where it starts and at least 20 away
        // from the others.
        const int slack = 20;
        EXPECT_EQ(ink.box.top - c.rect.top < slack, c.nearTop);
        EXPECT_EQ(c.rect.bottom - ink.box.bottom < slack, c.nearBottom);
        EXPECT_EQ(ink.box.left - c.rect.left < slack, c.nearLeft);
        EXPECT_EQ(c.rect.right - ink.box.right < slack, c.nearRight);
    }
}

TEST(TextOverlay, AlignmentPlacesTheLine) {
    const Rect rect{0, 0, 299, 79};
    // In an image 300 wide the centre of the ink may be 25 off: 125 to 175, 0 to 50 and 250 to
    // 300.
    struct Case { int alignment; int expectedCentre; } cases[] = {{0, 150}, {1, 25}, {2, 275}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        DIBImage image;
        ASSERT_TRUE(image.Create(300, 80, true, nullptr, 0, 0));
        ASSERT_TRUE(DrawTextIntoImage(&kRasterizer, image, bigLetters("HH", kHorizontal, c.alignment), &rect));
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        const Ink ink = inkOf(image);
        EXPECT_NEAR((ink.box.left + ink.box.right) / 2, c.expectedCentre, 25);
    }
}

TEST(TextOverlay, LongTextWrapsAtWordsAndAtLineBreaks) {
    auto font = CreateTextFont(&kRasterizer, bigLetters("", kHorizontal, 1));
    ASSERT_TRUE(font);
    const TextExtent word = font->measure("HH");
    const int w = word.width + word.width / 2;  // room for one word only
    // A space, a line feed and a carriage return with line feed must each split the text into two
    // lines.
    for (const char* text : {"HH HH", "HH\nHH", "HH\r\nHH"}) {
        SCOPED_TRACE(text);
        DIBImage image;
        ASSERT_TRUE(image.Create(w, 4 * word.height, true, nullptr, 0, 0));
        ASSERT_TRUE(DrawTextIntoImage(&kRasterizer, image, bigLetters(text, kHorizontal, 1)));
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        const Ink ink = inkOf(image);
        // Count the bands of rows holding ink.
        int bands = 0;
        // An H has ink in each row of its height, so a line of text makes one band.
        bool inBand = false;
        for (int y = 0; y < image.Height(); ++y) {
            bool any = false;
            for (int x = 0; x < w && !any; ++x)
                any = ink.at(x, y);
            bands += any && !inBand;
            inBand = any;
        }
        EXPECT_EQ(bands, 2);
    }
}

TEST(TextOverlay, VerticalLinesRunAlongTheRectanglesHeight) {
    auto font = CreateTextFont(&kRasterizer, bigLetters("", kHorizontal, 1));
    ASSERT_TRUE(font);
    const TextExtent word = font->measure("HH");
    // Tall and narrow: room along the height for one word, across it for four lines.
    const int w = 4 * word.height, h = word.width + word.width / 2;
    for (int direction : {kVerticalUp, kVerticalDown}) {
        SCOPED_TRACE(direction);
        DIBImage image;
        ASSERT_TRUE(image.Create(w, h, true, nullptr, 0, 0));
        ASSERT_TRUE(DrawTextIntoImage(&kRasterizer, image, bigLetters("HH HH", direction, 1)));
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        const Ink ink = inkOf(image);
        // Width and height trade places against the horizontal test, so the bands are counted over
        // columns: turned letters put each line of text into its own group of columns.
        int bands = 0;
        bool inBand = false;
        for (int x = 0; x < w; ++x) {
            bool any = false;
            for (int y = 0; y < h && !any; ++y)
                any = ink.at(x, y);
            bands += any && !inBand;
            inBand = any;
        }
        EXPECT_EQ(bands, 2);
        EXPECT_GT(ink.box.height(), word.width / 2);  // a word's length runs down the rectangle
    }
}

TEST(TextOverlay, TrueColorWritesForegroundAndOptionallyBackground) {
    for (bool opaque : {false, true}) {
        SCOPED_TRACE(opaque);
        DIBImage image;
        ASSERT_TRUE(image.Create(120, 60, true, nullptr, 0, 0));
        Rect all{0, 0, 119, 59};
        image.FillRectColor(all, packBgr(50, 60, 70));
        TextAttributes a = bigLetters("Hi", kHorizontal, 0);
        // The low byte is red here, while pixels are stored blue first, so red ink reads 0, 0,
        // 255.
        a.foreground = 0x0000FF;  // red
        a.background = 0xFF0000;  // blue
        a.opaque = opaque;
        const Rect rect{10, 5, 109, 54};
        ASSERT_TRUE(DrawTextIntoImage(&kRasterizer, image, a, &rect));
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // Ink outside the rectangle adds a million, which breaks the limits checked below. The
        // rectangle holds 100 * 50 = 5000 pixels: when opaque, background is 5000 less the ink and
        // 7200 - 5000 = 2200 pixels keep the fill; otherwise 7200 less the ink keep it.
        int fore = 0, back = 0, kept = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) {
                // A blended shade would match none of the three colours and fail, so letters must
                // be written without smoothing.
                const std::uint8_t* p = pixel(image, x, y);
                const bool in = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
                if (p[0] == 0 && p[1] == 0 && p[2] == 255)
                    fore += in ? 1 : 1000000;
                else if (p[0] == 255 && p[1] == 0 && p[2] == 0)
                    back += in ? 1 : 1000000;
                else if (p[0] == 50 && p[1] == 60 && p[2] == 70)
                    kept += !in || !opaque;
                else
                    ADD_FAILURE() << "unexpected colour at " << x << "," << y;
            }
        EXPECT_GT(fore, 50);
        EXPECT_LT(fore, 100 * 50 / 2);
        EXPECT_EQ(back, opaque ? 100 * 50 - fore : 0);
        EXPECT_EQ(kept, 120 * 60 - (opaque ? 100 * 50 : fore));
    }
}

TEST(TextOverlay, PaletteImageTakesIndexesWithOutOfRangeOnesLimited) {
    struct Case { int foreIndex, backIndex; bool opaque; int expectedFore, expectedOther; } cases[] = {
        {3, 9, false, 3, 7},
        {3, 9, true, 3, 9},
        {16, 20, true, 0, 15},  // past the 16 colours: foreground 0, background the last entry
    };
    // The same mask drawn into a true-colour image says how many pixels are ink.
    DIBImage reference;
    ASSERT_TRUE(reference.Create(90, 50, true, nullptr, 0, 0));
    ASSERT_TRUE(DrawTextIntoImage(&kRasterizer, reference, bigLetters("Ag", kHorizontal, 0)));
    ImageLock referenceLock(reference);
    ASSERT_TRUE(referenceLock);
    const int inkPixels = inkOf(reference).count;
    ASSERT_GT(inkPixels, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.foreIndex);
        DIBImage image;
        ASSERT_TRUE(image.Create(90, 50, false, nullptr, 16, 0));
        Rect all{0, 0, 89, 49};
        // Index 7 differs from the colours written, so untouched pixels can be told from
        // background ones.
        image.FillRectIndex(all, 7);
        TextAttributes a = bigLetters("Ag", kHorizontal, 0);
        a.foregroundIndex = c.foreIndex;
        a.backgroundIndex = c.backIndex;
        a.opaque = c.opaque;
        ASSERT_TRUE(DrawTextIntoImage(&kRasterizer, image, a));
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        int fore = 0, other = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 90; ++x) {
                const bool isInk = (pixel(reference, x, y)[0] | pixel(reference, x, y)[1]) != 0;
                const int v = *pixel(image, x, y);
                fore += isInk && v == c.expectedFore;
                other += !isInk && v == c.expectedOther;
            }
        // Both counts must be exact: each ink pixel has the foreground index and each other pixel
        // the background, or 7 where the text is transparent.
        EXPECT_EQ(fore, inkPixels);
        EXPECT_EQ(other, 90 * 50 - inkPixels);
    }
}

TEST(TextOverlay, WithoutRasterizerNothingIsDrawn) {
    DIBImage image;
    ASSERT_TRUE(image.Create(20, 20, true, nullptr, 0, 0));
    TextAttributes a = bigLetters("x", kHorizontal, 0);
    // White on a black image: a background filled in despite the missing rasterizer would count as
    // ink.
    a.opaque = true;
    a.background = 0xFFFFFF;
    EXPECT_FALSE(CreateTextFont(nullptr, a));
    EXPECT_FALSE(DrawTextIntoImage(nullptr, image, a));
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    EXPECT_EQ(inkOf(image).count, 0);
}

TEST(TextRasterizer, FamiliesAreSortedAndSystemIsTheDefaultFont) {
    const auto families = kRasterizer.fontFamilies();
    ASSERT_FALSE(families.empty());
    // The order ignores case. tolower() is undefined for negative values, hence the unsigned char.
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); }));
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    TextAttributes a;
    a.font = "SYSTEM";
    auto font = CreateTextFont(&kRasterizer, a);
    ASSERT_TRUE(font);
    const TextExtent e = font->measure("Hello");
    EXPECT_GT(e.width, 10);
    EXPECT_GT(e.height, 5);
    // Twice the points, about twice the width.
    a.points = 20;
    // The expected ratio of 2 rests on the default record having 10 points; 1.7 to 2.3 is
    // accepted.
    const TextExtent big = CreateTextFont(&kRasterizer, a)->measure("Hello");
    EXPECT_NEAR(double(big.width) / e.width, 2.0, 0.3);
}

}  // namespace

#include "app/apply_operations.h"

namespace {

TEST(TextStep, DrawsTheNormalRecordIntoTheClippedRectangle) {
    for (bool trueColor : {true, false}) {
        SCOPED_TRACE(trueColor);
        ProgramState program;
        // The step takes its rasterizer from the program, so it is set before applyOperation()
        // runs.
        program.textRasterizer = &kRasterizer;
        TextAttributes a = bigLetters("Ab", kHorizontal, 0);
        a.foreground = 0x00FF00;
        a.foregroundIndex = 9;
        program.settings.setTextAttributes(TextRecord::Normal, a);
        ASSERT_TRUE(program.mainImage.Create(120, 90, trueColor, nullptr, 16, 0));
        std::string error;
        // The rectangle asked for reaches past the 120x90 image and is cut to end at its last
        // column and row, 119 and 89.
        ASSERT_EQ(applyOperation(program, "text=30,20,400,400", program.mainImage, error), 0)
            << error;
        // The same text drawn straight into the clipped rectangle is the oracle.
        DIBImage expected;
        ASSERT_TRUE(expected.Create(120, 90, trueColor, nullptr, 16, 0));
        const Rect clipped{30, 20, 119, 89};
        ASSERT_TRUE(DrawTextIntoImage(&kRasterizer, expected, program.settings.textAttributes(TextRecord::Normal),
                                      &clipped));
        ImageLock mainLock(program.mainImage), expectedLock(expected);
        ASSERT_TRUE(mainLock);
        ASSERT_TRUE(expectedLock);
        EXPECT_EQ(0, std::memcmp(program.mainImage.BitsPtr(), expected.BitsPtr(), expected.ImageBytes()));
        // Equality would also hold for two blank images, so the ink is looked for too, by green in
        // true colour and by index 9 in the palette image.
        const Ink ink = findInk(120, 90, [&](int x, int y) {
            const std::uint8_t* p = pixel(program.mainImage, x, y);
            return trueColor ? p[1] == 255 : p[0] == 9;
        });
        EXPECT_GT(ink.count, 50);
        EXPECT_GE(ink.box.left, 30);
        EXPECT_GE(ink.box.top, 20);
    }
}

}  // namespace

namespace {

// A lone E9 byte is not valid UTF-8, so it must be taken as Latin-1, while C3 A9 is read as one
// UTF-8 letter.
TEST(TextRasterizer, Latin1TextMeasuresAsItsCharacters) {
    TextAttributes a = bigLetters("", kHorizontal, 0);
    auto font = CreateTextFont(&kRasterizer, a);
    ASSERT_TRUE(font);
    // "é" as one Latin-1 byte and as UTF-8 is the same letter.
    EXPECT_EQ(font->measure("caf\xE9").width, font->measure("caf\xC3\xA9").width);
    // Rules out that both spellings lost the letter, which would make their widths equal too.
    EXPECT_GT(font->measure("caf\xE9").width, font->measure("caf").width);
}

}  // namespace
