// Canvas changes and pasting between images of any depth and colours.
#include <gtest/gtest.h>

#include <array>

#include <functional>
#include <vector>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "services/settings.h"
#include "tests/unit/pixel_support.h"
#include "tests/unit/test_support.h"

namespace {

// A true-colour pixel that tells where it came from.
std::array<std::uint8_t, 3> marker(int x, int y) { return {std::uint8_t(x + 1), std::uint8_t(y + 1), 0x5A}; }

// The lock is taken before the first row is written and released when the helper returns. A failed
// ASSERT here leaves only this helper: the calling test is marked failed but runs on, so its later
// checks may fail as a consequence.
void makeMarked(DIBImage& image, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0, 0));
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(image.RowPtr(y) + 3 * x, marker(x, y).data(), 3);
}

// Returns a value, so it has to use EXPECT: the ASSERT macros expand to a bare return and compile
// only in void functions. The caller must keep x and y inside the image, since nothing here checks
// them.
std::array<std::uint8_t, 3> pixelAt(DIBImage& image, int x, int y) {
    ImageLock lock(image);
    EXPECT_TRUE(lock);
    std::array<std::uint8_t, 3> p;
    std::memcpy(p.data(), image.RowPtr(y) + 3 * x, 3);
    return p;
}

const std::array<std::uint8_t, 3> kZero = {0, 0, 0};

TEST(Redimension, TenByTenToTwelveByEightKeepsTopRowsAndAddsZeroColumns) {
    DIBImage image;
    makeMarked(image, 10, 10);
    ASSERT_TRUE(image.Redimension(12, 8));
    // The size is checked with ASSERT because the loop below reads up to column 11 and row 7,
    // which must exist.
    ASSERT_EQ(image.Width(), 12);
    ASSERT_EQ(image.Height(), 8);
    // Twelve pixels of three bytes make 36, already a multiple of four, so the row carries no
    // padding.
    EXPECT_EQ(image.RowBytes(), 36u);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pixelAt(image, x, y), marker(x, y)) << x << "," << y;
        EXPECT_EQ(pixelAt(image, 10, y), kZero);
        EXPECT_EQ(pixelAt(image, 11, y), kZero);
    }
    // The old block is the undo copy.
    ASSERT_TRUE(image.HasUndo());
    // Pixel (9, 9) lay in a row that the 12 x 8 image no longer had, so getting {10, 10, 0x5A}
    // back shows the old picture returned in full, not just its size.
    image.Undo();
    EXPECT_EQ(image.Width(), 10);
    EXPECT_EQ(pixelAt(image, 9, 9), marker(9, 9));
}

TEST(Redimension, ToRectTakesContentFromTheCorner) {
    DIBImage image;
    makeMarked(image, 6, 5);
    // Rect edges are inclusive: columns 2 to 5 make a width of 4 and rows 1 to 6 a height of 6.
    ASSERT_TRUE(image.RedimensionToRect({2, 1, 5, 6}));  // 4 x 6, two rows past the bottom
    ASSERT_EQ(image.Width(), 4);
    ASSERT_EQ(image.Height(), 6);
    // The source ends at row 4, so new rows 0 to 3 come from rows 1 to 4, and rows 4 and 5 must be
    // zero.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(image, x, y), y < 4 ? marker(x + 2, y + 1) : kZero) << x << "," << y;
}

TEST(Redimension, PaletteImageKeepsColorsAndAddsIndexZero) {
    RGBQuad colors[3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    DIBImage image;
    // The last argument is the fill index, here 2, which is read back through FillIndex below.
    ASSERT_TRUE(image.Create(3, 2, false, colors, 3, 2));
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // Only indexes 1 and 2 are written, so a 0 found after resizing can only come from the
        // added area.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.RowPtr(y)[x] = std::uint8_t(1 + (x + y) % 2);
    }
    ASSERT_TRUE(image.Redimension(5, 3));
    EXPECT_EQ(image.NumColors(), 3);
    RGBQuad got[3];
    image.GetColors(got);
    EXPECT_EQ(0, std::memcmp(got, colors, sizeof colors));
    // The fill index survives the resize but is not used for it: the added cells are expected to
    // hold 0, not 2.
    EXPECT_EQ(image.FillIndex(), 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(indexAt(image, x, y), (x < 3 && y < 2) ? 1 + (x + y) % 2 : 0) << x << "," << y;
}

TEST(Redimension, RefusedSizeLeavesTheImage) {
    DIBImage image;
    makeMarked(image, 4, 4);
    // A zero width and an oversized width must both fail before anything is replaced, so the size
    // and the last pixel are unchanged afterwards.
    EXPECT_FALSE(image.Redimension(0, 5));
    EXPECT_FALSE(image.Redimension(40000, 5));
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(pixelAt(image, 3, 3), marker(3, 3));
}

TEST(CopyRegionFrom, TakesTheRectangleDepthAndColors) {
    DIBImage source;
    makeMarked(source, 8, 6);
    DIBImage area;
    // The area starts as a small palette image so that the copy has to change its depth as well as
    // its size.
    ASSERT_TRUE(area.Create(2, 2, false, nullptr, 16, 0));
    ASSERT_TRUE(area.CopyRegionFrom(source, {3, 2, 6, 4}));
    ASSERT_TRUE(area.IsTrueColor());
    ASSERT_EQ(area.Width(), 4);
    ASSERT_EQ(area.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(area, x, y), marker(x + 3, y + 2));

    // From itself: the region of its own picture.
    ASSERT_TRUE(area.CopyRegionFrom(area, {1, 1, 2, 2}));
    // Source and destination are the same object here, so the old pixels must be read before they
    // are replaced. Pixel (1, 1) of the area came from (4, 3) of the source, which is why
    // marker(4, 3) is now at the origin.
    ASSERT_EQ(area.Width(), 2);
    EXPECT_EQ(pixelAt(area, 0, 0), marker(4, 3));
    EXPECT_EQ(pixelAt(area, 1, 1), marker(5, 4));

    // A rectangle no image can have leaves it empty.
    EXPECT_FALSE(area.CopyRegionFrom(source, {3, 2, 2, 4}));
    EXPECT_TRUE(area.IsEmpty());
}

// ---- Paste ----

using IndexAt = std::function<int(int, int)>;

// The table size becomes the colour count and the fill index is 0. The index function must return
// values below the table size, since they are stored as bytes without a check.
void makePalette(DIBImage& image, const std::vector<RGBQuad>& colors, int w, int h, const IndexAt& index) {
    ASSERT_TRUE(image.Create(w, h, false, colors.data(), int(colors.size()), 0));
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.RowPtr(y)[x] = std::uint8_t(index(x, y));
}

// Squared distance is enough for comparing and stays in int: the largest value is 3 * 255 * 255 =
// 195075.
int distance2(RGBQuad a, int r, int g, int b) {
    return (a.red - r) * (a.red - r) + (a.green - g) * (a.green - g) + (a.blue - b) * (a.blue - b);
}

// The plain nearest-colour search, lowest index on ties.
int nearest(const std::vector<RGBQuad>& table, int r, int g, int b) {
    // The table must not be empty, because index 0 is returned without looking whether it exists.
    int best = 0;
    for (int i = 1; i < int(table.size()); ++i)
        if (distance2(table[i], r, g, b) < distance2(table[best], r, g, b))
            best = i;
    return best;
}
int nearestExact(const std::vector<RGBQuad>& table, RGBQuad c) { return nearest(table, c.red, c.green, c.blue); }
// As the colour cache decides: by the centre of the colour's 8 x 8 x 8 cell.
int nearestInCell(const std::vector<RGBQuad>& table, RGBQuad c) {
    // Clearing the low three bits finds the start of the cell and adding 4 its middle: 190 becomes
    // 184 + 4 = 188, and 0 becomes 4. Two colours in one cell therefore always get the same entry.
    return nearest(table, (c.red & ~7) + 4, (c.green & ~7) + 4, (c.blue & ~7) + 4);
}

// Entries are written blue, green, red, the same order as the three bytes of a true-colour pixel.
const std::vector<RGBQuad> kDestColors = {
    {0, 0, 0}, {0, 0, 200}, {0, 200, 0}, {200, 0, 0}, {200, 200, 200}};  // black, red, green, blue, grey
// None of these colours is in kDestColors, so a conversion between the two tables has to search.
// The nearest destination entries are 3, 4, 0 and 2 in turn.
const std::vector<RGBQuad> kSourceColors = {{190, 0, 0}, {190, 190, 190}, {10, 10, 10}, {0, 210, 0}};

// Five neighbouring pixels in a row show all five destination indexes, so each table entry gets
// tested.
const IndexAt kDestPattern = [](int x, int y) { return (x + 2 * y) % 5; };
// Stepping by 3 modulo 4 visits all four source indexes within four neighbouring pixels.
const IndexAt kSourcePattern = [](int x, int y) { return (3 * x + y) % 4; };

// GoogleTest builds a new fixture for each TEST_F, so settings changed in one test do not reach
// the next. Loops inside a test do share them and call options() again on each round.
class PasteTest : public ::testing::Test {
protected:
    // ASSERT cannot be used in a constructor, so a failed mapper setup is recorded and the test
    // still runs. Dithering is switched off for the tests that never call options().
    PasteTest() {
        EXPECT_TRUE(mapper.InitColorMapper());
        settings.setUseDithering(0);
    }
    // The values take effect through settings.pasteOptions(), which the tests evaluate at each
    // Paste call. The colour count matters for mode 502, which builds a new table; 500 and 501 use
    // an existing one.
    void options(int combineMode, bool dither, int colors = 256) {
        settings.setCombineMode(combineMode);
        settings.setUseDithering(dither);
        settings.setNColorsCreatePal(colors);
    }
    // Checks every destination pixel: inside the pasted span against `pasted`, outside against `kept`.
    void expectEveryPixel(DIBImage& target, const Rect& span, const std::function<RGBQuad(int, int)>& pasted,
                          const std::function<RGBQuad(int, int)>& kept) {
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                // The span is inclusive and in target coordinates. The callbacks receive target
                // coordinates too, so each lambda has to subtract the paste position and add the
                // rectangle's corner itself.
                const bool in = x >= span.left && x <= span.right && y >= span.top && y <= span.bottom;
                ASSERT_EQ(colorAt(target, x, y), in ? pasted(x, y) : kept(x, y)) << x << "," << y << (in ? " pasted" : " kept");
            }
    }

    // Members are constructed in this order and destroyed in reverse, so hosts exists before
    // settings and mapper and outlives them.
    HostFixture hosts;
    Settings settings;
    ColorMapper mapper;
};

TEST_F(PasteTest, ClipsAtEveryEdge) {
    DIBImage source, target;
    makeMarked(source, 6, 5);
    // The x and y of a case say where the rectangle's top left corner lands, even if that corner
    // lies outside the source. In the last case the corner (-2, -1) lands on (1, 1), so source
    // pixel (0, 0) must appear at (3, 2).
    struct Case { int x, y; Rect rect; } cases[] = {
        {-3, 0, {0, 0, 5, 4}},   // from the fourth column on, at the left edge
        {0, -2, {1, 1, 4, 4}},
        {5, 4, {0, 0, 5, 4}},    // cut at the right and bottom
        {-2, -1, {2, 1, 5, 3}},
        {8, 0, {0, 0, 5, 4}},    // wholly outside
        {-7, 0, {0, 0, 5, 4}},
        {0, 0, {3, 2, 9, 9}},    // a rectangle reaching past the source reads only the source
        {1, 1, {-2, -1, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        makeMarked(target, 8, 6);
        // Recolour the target so that its own pixels differ from the source's.
        {
            ImageLock targetLock(target);
            ASSERT_TRUE(targetLock);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x)
                    target.RowPtr(y)[3 * x + 2] = 0xEE;
        }
        // Paste reports success even when the clipped area is empty, as in the two cases wholly
        // outside.
        ASSERT_TRUE(target.Paste(c.x, c.y, source, c.rect, mapper, settings.pasteOptions()));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // Maps a target pixel back to the source. With x = -3 and left = 0, target column
                // 0 reads source column 3.
                const int sx = x - c.x + c.rect.left, sy = y - c.y + c.rect.top;
                // The limits 5 and 4 are the last column and row of the 6 x 5 source; they cut
                // rectangles that reach beyond it.
                const bool in = sx >= std::max(c.rect.left, 0) && sx <= std::min(c.rect.right, 5) &&
                                sy >= std::max(c.rect.top, 0) && sy <= std::min(c.rect.bottom, 4);
                auto expected = in ? marker(sx, sy) : marker(x, y);
                if (!in)
                    expected[2] = 0xEE;
                ASSERT_EQ(pixelAt(target, x, y), expected) << x << "," << y;
            }
    }
}

TEST_F(PasteTest, IdenticalTablesCopyBytesWhateverTheMode) {
    // Entries 1 and 2 are the same colour: a nearest-colour search would turn 2 into 1.
    const std::vector<RGBQuad> colors = {{0, 0, 0}, {9, 9, 9}, {9, 9, 9}, {255, 255, 255}};
    // 777 is not a known mode, yet the paste must still work: equal tables are copied before the
    // mode matters.
    for (int mode : {500, 501, 502, 777}) {
        for (bool dither : {false, true}) {
            SCOPED_TRACE(::testing::Message() << mode << " dither " << dither);
            // A limit of two colours would shrink the table if a merge took place, so the four
            // entries expected below show that none did.
            options(mode, dither, 2);
            DIBImage source, target;
            makePalette(source, colors, 4, 4, [](int x, int y) { return (x + y) % 4; });
            makePalette(target, colors, 6, 6, [](int, int) { return 3; });
            ASSERT_TRUE(target.Paste(1, 2, source, {0, 0, 3, 3}, mapper, settings.pasteOptions()));
            EXPECT_EQ(colorsOf(target).size(), 4u);
            ImageLock targetLock(target);
            ASSERT_TRUE(targetLock);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x) {
                    // The 4 x 4 block starts at row 2 and ends at row 5, the target's last row, so
                    // no lower limit is needed.
                    const bool in = x >= 1 && x <= 4 && y >= 2;
                    // Raw indexes are compared, because entries 1 and 2 would look the same as
                    // colours.
                    ASSERT_EQ(target.RowPtr(y)[x], in ? (x - 1 + y - 2) % 4 : 3) << x << "," << y;
                }
        }
    }
}

TEST_F(PasteTest, PaletteIntoTrueColorExpands) {
    DIBImage source, target;
    makePalette(source, kSourceColors, 5, 4, kSourcePattern);
    makeMarked(target, 7, 7);
    ASSERT_TRUE(target.Paste(2, 1, source, {1, 0, 4, 3}, mapper, settings.pasteOptions()));
    // The rectangle starts at source column 1 and lands on column 2, so the source column is x -
    // 1; the row is y - 1.
    expectEveryPixel(
        target, {2, 1, 5, 4}, [&](int x, int y) { return kSourceColors[kSourcePattern(x - 1, y - 1)]; },
        [&](int x, int y) {
            const auto m = marker(x, y);
            return RGBQuad{m[0], m[1], m[2], 0};
        });
}

TEST_F(PasteTest, KeepDestinationColors501) {
    for (bool dither : {false, true}) {
        SCOPED_TRACE(dither);
        options(501, dither);
        DIBImage source, target;
        // Dithering is exact only when every source colour is in the destination's table.
        const std::vector<RGBQuad> sourceColors =
            dither ? std::vector<RGBQuad>{kDestColors[3], kDestColors[1], kDestColors[4], kDestColors[2]} : kSourceColors;
        makePalette(source, sourceColors, 5, 4, kSourcePattern);
        makePalette(target, kDestColors, 8, 6, kDestPattern);
        // The 5 x 4 block ends exactly at the target's last column and row, so nothing is clipped.
        ASSERT_TRUE(target.Paste(3, 2, source, {0, 0, 4, 3}, mapper, settings.pasteOptions()));
        EXPECT_EQ(colorsOf(target), kDestColors);
        // For example {190, 0, 0} is 100 away from {200, 0, 0} but 36100 from black, so it becomes
        // entry 3.
        expectEveryPixel(
            target, {3, 2, 7, 5},
            [&](int x, int y) { return kDestColors[nearestExact(kDestColors, sourceColors[kSourcePattern(x - 3, y - 2)])]; },
            [&](int x, int y) { return kDestColors[kDestPattern(x, y)]; });
    }
}

TEST_F(PasteTest, AdoptPastedColors500) {
    for (bool dither : {false, true}) {
        SCOPED_TRACE(dither);
        options(500, dither);
        DIBImage source, target;
        // With dithering the destination's colours must all be in the source's table to stay exact.
        const std::vector<RGBQuad> sourceColors =
            dither ? std::vector<RGBQuad>{kDestColors[4], kDestColors[2], kDestColors[0], kDestColors[3], kDestColors[1], {90, 60, 30}}
                   : kSourceColors;
        makePalette(source, sourceColors, 5, 4, [&](int x, int y) { return (x + y) % int(sourceColors.size()); });
        makePalette(target, kDestColors, 8, 6, kDestPattern);
        // Source column 0 falls off the left edge and the last source row off the bottom, leaving
        // columns 0 to 3 and rows 3 to 5.
        ASSERT_TRUE(target.Paste(-1, 3, source, {0, 0, 4, 3}, mapper, settings.pasteOptions()));
        EXPECT_EQ(colorsOf(target), sourceColors);
        EXPECT_EQ(target.PaletteHandle(), sourceColors);
        // The kept pixels must be remapped too, since their old indexes would mean other colours
        // in the new table. Without dithering, red {0, 0, 200} has no close match and goes to {10,
        // 10, 10}, at distance 36300.
        expectEveryPixel(
            target, {0, 3, 3, 5},
            [&](int x, int y) { return sourceColors[(x + 1 + y - 3) % int(sourceColors.size())]; },
            [&](int x, int y) { return sourceColors[nearestExact(sourceColors, kDestColors[kDestPattern(x, y)])]; });
    }
}

TEST_F(PasteTest, MergeToSixteenColorsGivesTheWindowsColors502) {
    const std::vector<RGBQuad> windows(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 16);
    options(502, false, 16);
    DIBImage source, target;
    makePalette(source, kSourceColors, 5, 4, kSourcePattern);
    makePalette(target, kDestColors, 8, 6, kDestPattern);
    // Reading starts at source row 1, hence y + 1 below, and the fifth column is cut off at the
    // right edge.
    ASSERT_TRUE(target.Paste(4, 0, source, {0, 1, 4, 3}, mapper, settings.pasteOptions()));
    EXPECT_EQ(colorsOf(target), windows);
    // Both images are converted to the new table, and both through the cell centre rather than the
    // exact colour.
    expectEveryPixel(
        target, {4, 0, 7, 2},
        [&](int x, int y) { return windows[nearestInCell(windows, kSourceColors[kSourcePattern(x - 4, y + 1)])]; },
        [&](int x, int y) { return windows[nearestInCell(windows, kDestColors[kDestPattern(x, y)])]; });
}

TEST_F(PasteTest, MergeChoosesColorsCloseToBothImages502) {
    for (bool dither : {false, true}) {
        SCOPED_TRACE(dither);
        options(502, dither, 256);
        DIBImage source, target;
        makePalette(source, kSourceColors, 5, 4, kSourcePattern);
        makePalette(target, kDestColors, 8, 6, kDestPattern);
        ASSERT_TRUE(target.Paste(1, 1, source, {0, 0, 4, 3}, mapper, settings.pasteOptions()));
        // The table has the full requested size although the two images use only nine colours
        // together.
        EXPECT_EQ(target.NumColors(), 256);
        // Nine colours in distinct cells: each gets its own, within a cell's width; dithering
        // spreads the small remainders, which may pick a neighbouring colour.
        const int tolerance = dither ? 16 : 8;
        auto close = [&](RGBQuad a, RGBQuad b) {
            return std::abs(a.red - b.red) < tolerance && std::abs(a.green - b.green) < tolerance &&
                   std::abs(a.blue - b.blue) < tolerance;
        };
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool in = x >= 1 && x <= 5 && y >= 1 && y <= 4;
                const RGBQuad want = in ? kSourceColors[kSourcePattern(x - 1, y - 1)] : kDestColors[kDestPattern(x, y)];
                EXPECT_TRUE(close(colorAt(target, x, y), want)) << x << "," << y;
            }
    }
}

TEST_F(PasteTest, TrueColorIntoPalette) {
    // Exact palette colours: mapping and dithering both land on their entries.
    DIBImage source;
    ASSERT_TRUE(source.Create(4, 3, true, nullptr, 0, 0));
    paintTrueColor(source, [](int x, int y) { return kDestColors[(x + y) % 5]; });
    // A true-colour source has no table to adopt, so mode 500 must keep the destination's colours
    // just as 501 does.
    for (int mode : {500, 501}) {
        for (bool dither : {false, true}) {
            SCOPED_TRACE(::testing::Message() << mode << " dither " << dither);
            options(mode, dither);
            DIBImage target;
            makePalette(target, kDestColors, 6, 5, kDestPattern);
            ASSERT_TRUE(target.Paste(2, 2, source, {0, 0, 3, 2}, mapper, settings.pasteOptions()));
            EXPECT_EQ(colorsOf(target), kDestColors);
            expectEveryPixel(
                target, {2, 2, 5, 4}, [&](int x, int y) { return kDestColors[(x - 2 + y - 2) % 5]; },
                [&](int x, int y) { return kDestColors[kDestPattern(x, y)]; });
        }
    }
    // Merging to 16 colours: the Windows colours, each pixel at its nearest.
    const std::vector<RGBQuad> windows(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 16);
    options(502, false, 16);
    DIBImage target;
    // The tables swap roles here: the target holds kSourceColors and the pasted pixels come from
    // kDestColors.
    makePalette(target, kSourceColors, 6, 5, kSourcePattern);
    ASSERT_TRUE(target.Paste(2, 2, source, {0, 0, 3, 2}, mapper, settings.pasteOptions()));
    EXPECT_EQ(colorsOf(target), windows);
    expectEveryPixel(
        target, {2, 2, 5, 4}, [&](int x, int y) { return windows[nearestInCell(windows, kDestColors[(x - 2 + y - 2) % 5])]; },
        [&](int x, int y) { return windows[nearestInCell(windows, kSourceColors[kSourcePattern(x, y)])]; });
}

TEST_F(PasteTest, UnknownModeCopiesNothing) {
    options(600, false);
    DIBImage source, target, trueSource;
    makePalette(source, kSourceColors, 5, 4, kSourcePattern);
    makeMarked(trueSource, 5, 4);
    makePalette(target, kDestColors, 8, 6, kDestPattern);
    // An unknown mode is not an error: Paste returns true for palette and true-colour sources
    // alike, but changes no pixel and no table entry.
    ASSERT_TRUE(target.Paste(0, 0, source, {0, 0, 4, 3}, mapper, settings.pasteOptions()));
    ASSERT_TRUE(target.Paste(0, 0, trueSource, {0, 0, 4, 3}, mapper, settings.pasteOptions()));
    EXPECT_EQ(colorsOf(target), kDestColors);
    // A right edge of -1 makes the span empty, so every pixel is checked as kept and the first
    // callback is never called.
    expectEveryPixel(
        target, {0, 0, -1, -1}, [](int, int) { return RGBQuad{}; },
        [&](int x, int y) { return kDestColors[kDestPattern(x, y)]; });
}

TEST_F(PasteTest, EmptyImagesAreRefused) {
    DIBImage empty, image;
    makeMarked(image, 4, 4);
    // Either side being empty makes Paste fail; the empty target stays empty and the filled one
    // keeps its pixels.
    EXPECT_FALSE(image.Paste(0, 0, empty, {0, 0, 3, 3}, mapper, settings.pasteOptions()));
    EXPECT_FALSE(empty.Paste(0, 0, image, {0, 0, 3, 3}, mapper, settings.pasteOptions()));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(pixelAt(image, 3, 3), marker(3, 3));
}

}  // namespace
