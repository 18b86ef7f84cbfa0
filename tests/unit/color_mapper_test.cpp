#include "core/color_mapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "core/dibimage.h"
#include "core/uniform_palette.h"
#include "tests/unit/color_oracle.h"
#include "tests/unit/pixel_support.h"

namespace {


int mapOne(ColorMapper& mapper, int r, int g, int b) {
    const std::uint8_t pixel[3] = {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)};
    std::uint8_t out = 0xEE;
    mapper.MapRowRGB(pixel, &out, 1);
    return out;
}

void addPixel(ColorMapper& mapper, int r, int g, int b, int times = 1) {
    const std::uint8_t pixel[3] = {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)};
    for (int i = 0; i < times; ++i)
        mapper.AddRowRGB(pixel, 1);
}

std::vector<RGBQuad> colormapOf(const ColorMapper& mapper) {
    return std::vector<RGBQuad>(mapper.ColormapEntries(), mapper.ColormapEntries() + mapper.ColormapCount());
}

// ---- Mapping ----

TEST(ColorMapper, WindowsColorsTakeTheNearestEntry) {
    ColorMapper mapper;
    ASSERT_EQ(mapper.LoadWindowsColors(), 16);
    struct Case { int r, g, b, index; } cases[] = {
        {255, 0, 0, 9}, {130, 130, 130, 7}, {200, 200, 200, 8}, {0, 0, 0, 0},
        {255, 255, 255, 15}, {100, 0, 0, 1}, {0, 0, 250, 12}, {60, 60, 60, 0},
    };
    RGBQuad source[8];
    std::uint8_t indexes[8];
    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(mapOne(mapper, c.r, c.g, c.b), c.index) << c.r << "," << c.g << "," << c.b;
        source[i] = rgb(c.r, c.g, c.b);
        indexes[i] = std::uint8_t(i);
    }
    // The same colours through a source palette, in place.
    mapper.SetSourcePalette(source, 8);
    mapper.MapRowIndexed(indexes, indexes, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(indexes[i], cases[i].index) << i;
}

TEST(ColorMapper, DuplicateEntriesMapToTheLowerIndex) {
    ColorMapper mapper;
    const RGBQuad map[5] = {rgb(0, 0, 0), rgb(90, 200, 30), rgb(255, 255, 255), rgb(90, 200, 30), rgb(90, 200, 30)};
    mapper.SetColormap(map, 5);
    for (int r = 70; r <= 110; r += 5)
        for (int g = 180; g <= 220; g += 5)
            EXPECT_EQ(mapOne(mapper, r, g, 30), 1) << r << "," << g;

    // An entry outside the box whose nearest distance to it equals the smallest farthest
    // distance of another entry is still searched: at the box corner (28, 28, 28) both are
    // 432 away, and the lower index wins.
    const RGBQuad tie[2] = {rgb(40, 40, 40), rgb(16, 16, 16)};
    mapper.SetColormap(tie, 2);
    EXPECT_EQ(mapOne(mapper, 28, 28, 28), 0);
    EXPECT_EQ(mapOne(mapper, 20, 20, 20), 1);
}

TEST(ColorMapper, CountOfOneMapsEverythingToZero) {
    ColorMapper mapper;
    const RGBQuad only = rgb(10, 200, 90);
    mapper.SetColormap(&only, 1);
    for (int v : {0, 77, 128, 255})
        EXPECT_EQ(mapOne(mapper, v, 255 - v, v / 2), 0);
}

// The cache against a plain search of every cell, over random maps (with duplicates among them),
// visiting the cells in random order so that boxes are filled from every side.
TEST(ColorMapper, CacheAgreesWithAPlainSearch) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<int> order(32768);
    std::iota(order.begin(), order.end(), 0);
    ColorMapper mapper;
    for (int count : {1, 2, 3, 16, 17, 100, 256, 40}) {
        std::vector<RGBQuad> map(count);
        for (auto& entry : map)
            entry = rgb(byte(random), byte(random), byte(random));
        if (count == 40)  // few distinct colours, each several times
            for (int i = 0; i < count; ++i)
                map[i] = map[i % 5];
        mapper.SetColormap(map.data(), count);
        std::shuffle(order.begin(), order.end(), random);
        int wrong = 0;
        for (int cell : order) {
            const int r = ((cell >> 10) << 3) | (byte(random) & 7);
            const int g = (((cell >> 5) & 31) << 3) | (byte(random) & 7);
            const int b = ((cell & 31) << 3) | (byte(random) & 7);
            wrong += mapOne(mapper, r, g, b) != oracle::nearestForCell(map.data(), count, r, g, b);
        }
        EXPECT_EQ(wrong, 0) << "count " << count;
    }
}

// The histogram and the cache share the cell table, so choosing colours straight after
// installing a map shows whether the cells computed before were kept (they count as pixels)
// or cleared (nothing to count: the cut colour is black).
TEST(ColorMapper, SameMapKeepsTheCacheAndAChangedEntryClearsIt) {
    RGBQuad same[16];
    std::copy(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 16, same);
    same[3].reserved = 77;  // only the colour bytes count
    RGBQuad changed[16];
    std::copy(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 16, changed);
    changed[0] = rgb(1, 0, 0);
    struct Case { const RGBQuad* map; bool kept; } cases[] = {{same, true}, {changed, false}};
    for (const Case& c : cases) {
        ColorMapper mapper;
        mapper.LoadWindowsColors();
        ASSERT_EQ(mapOne(mapper, 255, 0, 0), 9);
        mapper.SetColormap(c.map, 16);
        mapper.SelectColors(17);
        const RGBQuad cut = mapper.ColormapEntries()[8];
        EXPECT_EQ(cut == RGBQuad{}, !c.kept) << (c.kept ? "an identical map cleared the cache" : "a changed map kept it");
        if (c.kept)
            EXPECT_GE(cut.red, 224) << "the cells computed were those of the box around red";
    }
}

// A histogram left without a choice of colours (a read cancelled in its first pass) must not
// pass for the cache of the colour map that was installed before it.
TEST(ColorMapper, AHistogramIsNeverTakenForTheCache) {
    ColorMapper mapper;
    mapper.LoadWindowsColors();
    ASSERT_EQ(mapOne(mapper, 255, 0, 0), 9);
    mapper.ClearColorCache();
    addPixel(mapper, 255, 0, 0, 300);
    mapper.LoadWindowsColors();
    EXPECT_EQ(mapOne(mapper, 255, 0, 0), 9);
    std::uint8_t out = 0;
    const std::uint8_t red[3] = {0, 0, 255};
    mapper.ResetDither();
    mapper.DitherRowRGB(red, &out, 1);
    EXPECT_EQ(out, 9);

    // Rows mapped in the middle of a histogram find nearest colours, not counts.
    mapper.ClearColorCache();
    addPixel(mapper, 255, 0, 0, 300);
    EXPECT_EQ(mapOne(mapper, 255, 0, 0), 9);
}

TEST(ColorMapper, RemapRowWorksInPlace) {
    ColorMapper mapper;
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(255 - i);
    mapper.SetRemapTable(table);
    std::uint8_t row[4] = {0, 1, 200, 255};
    mapper.RemapRowIndexed(row, row, 4);
    EXPECT_EQ(std::vector<int>(row, row + 4), (std::vector<int>{255, 254, 55, 0}));
}

// ---- Histogram and palette choice ----

TEST(Quantizer, HistogramSaturatesAt65535) {
    // Two cells in one box: their mean weighs them by their counts. 70000 pixels must weigh
    // as 65535, not as 70000 nor as 70000 - 65536.
    ColorMapper mapper;
    mapper.ClearColorCache();
    std::vector<std::uint8_t> row(3 * 70000);
    for (std::size_t i = 0; i < row.size(); i += 3)
        row[i + 2] = 4;  // red 4: cell 0
    mapper.AddRowRGB(row.data(), 70000);
    for (std::size_t i = 0; i < row.size(); i += 3)
        row[i + 2] = 100;  // red 100: cell 12
    mapper.AddRowRGB(row.data(), 65535);
    mapper.SelectColors(17);
    // (65535 * 4 + 65535 * 100) / (2 * 65535) = 52
    EXPECT_EQ(mapper.ColormapEntries()[8], rgb(52, 4, 4));
}

// Counts of a histogram given up (a cancelled read) must not reach the next one's choice.
TEST(Quantizer, ClearingDropsEveryCountOfTheHistogram) {
    ColorMapper mapper;
    mapper.ClearColorCache();
    const std::uint8_t green[9] = {0, 200, 0, 0, 200, 0, 0, 200, 0};
    mapper.AddRowRGB(green, 3);
    mapper.ClearColorCache();
    addPixel(mapper, 255, 0, 0, 2);
    mapper.SelectColors(18);
    EXPECT_EQ(mapper.ColormapEntries()[8], rgb(252, 4, 4));
    EXPECT_EQ(mapper.ColormapEntries()[9], rgb(0, 0, 0)) << "no second box: the green pixels are gone";
}

TEST(Quantizer, FixedColorsFrameTheChoice) {
    ColorMapper mapper;
    mapper.ClearColorCache();
    addPixel(mapper, 255, 0, 0, 50);
    mapper.SelectColors(17);
    std::vector<RGBQuad> expected(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 8);
    expected.push_back(rgb(252, 4, 4));
    expected.insert(expected.end(), ColorMapper::kWindowsColors + 8, ColorMapper::kWindowsColors + 16);
    EXPECT_EQ(colormapOf(mapper), expected);

    for (int n : {16, 1, 2}) {
        mapper.ClearColorCache();
        addPixel(mapper, 40, 200, 90, 3);
        addPixel(mapper, 0, 0, 0, 3);
        mapper.SelectColors(n);
        if (n == 16)
            EXPECT_EQ(colormapOf(mapper), std::vector<RGBQuad>(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 16));
        else
            EXPECT_EQ(colormapOf(mapper), (std::vector<RGBQuad>{rgb(0, 0, 0), rgb(255, 255, 255)})) << n;
    }
}

// Six cells: A = four neighbours near black, B = two far apart on the red face. The first
// split separates A from B; then the box with more cells, or the larger box, is split next.
TEST(Quantizer, MedianCutSplitsByCountThenByVolume) {
    const int cells[6][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {31, 0, 0}, {31, 20, 20}};
    const RGBQuad black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    struct Case { int n; std::vector<RGBQuad> cut; } cases[] = {
        {4, {rgb(4, 8, 8), rgb(252, 84, 84)}},
        {5, {rgb(4, 8, 8), rgb(252, 4, 4), rgb(252, 164, 164)}},
        {6, {rgb(4, 4, 8), rgb(252, 4, 4), rgb(4, 12, 8), rgb(252, 164, 164)}},
        {20, {rgb(4, 4, 8), rgb(252, 4, 4), rgb(4, 12, 8), rgb(252, 164, 164)}},
    };
    ColorMapper mapper;
    for (const Case& c : cases) {
        mapper.ClearColorCache();
        for (const auto& cell : cells)
            addPixel(mapper, cell[0] * 8 + 4, cell[1] * 8 + 4, cell[2] * 8 + 4);
        mapper.SelectColors(c.n);
        std::vector<RGBQuad> expected;
        if (c.n < 16) {
            expected.push_back(black);
            expected.insert(expected.end(), c.cut.begin(), c.cut.end());
            expected.push_back(white);
        } else {
            expected.assign(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 8);
            expected.insert(expected.end(), c.cut.begin(), c.cut.end());
            expected.insert(expected.end(), ColorMapper::kWindowsColors + 8, ColorMapper::kWindowsColors + 16);
        }
        EXPECT_EQ(colormapOf(mapper), expected) << "n = " << c.n;
    }

    // Fewer cells than wanted boxes: the cut stops and the entries left over are black.
    mapper.ClearColorCache();
    for (const auto& cell : cells)
        addPixel(mapper, cell[0] * 8 + 4, cell[1] * 8 + 4, cell[2] * 8 + 4);
    mapper.SelectColors(256);
    const std::vector<RGBQuad> map = colormapOf(mapper);
    ASSERT_EQ(map.size(), 256u);
    std::set<std::uint32_t> centres, cut;
    for (const auto& cell : cells)
        centres.insert(packBgr(std::uint8_t(cell[2] * 8 + 4), std::uint8_t(cell[1] * 8 + 4), std::uint8_t(cell[0] * 8 + 4)));
    for (int i = 8; i < 14; ++i)
        cut.insert(packBgr(map[i].blue, map[i].green, map[i].red));
    EXPECT_EQ(cut, centres) << "one box per cell";
    for (int i = 14; i < 248; ++i)
        EXPECT_EQ(map[i], black) << i;
    EXPECT_EQ(map[255], white);
}

// Random clusters of colours, few and many, so that boxes tie on counts and spans and means
// need rounding: every n range against a plain median cut.
TEST(Quantizer, ChoiceAgreesWithAPlainMedianCut) {
    std::mt19937 random(21);
    ColorMapper mapper;
    int trial = 0;
    for (int pixels : {7, 60, 3000, 40000})
        for (int n : {3, 5, 15, 17, 18, 40, 100, 255, 256}) {
            SCOPED_TRACE(testing::Message() << pixels << " pixels, n = " << n << ", trial " << trial++);
            const int spread = 1 + int(random() % 200);
            const int centre[3] = {int(random() % 256), int(random() % 256), int(random() % 256)};
            std::vector<std::uint8_t> row(std::size_t(pixels) * 3);
            oracle::Histogram counts(32 * 32 * 32, 0);
            for (int i = 0; i < pixels; ++i) {
                int c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = std::clamp(centre[k] + int(random() % spread) - spread / 2, 0, 255);
                row[3 * i] = std::uint8_t(c[2]);
                row[3 * i + 1] = std::uint8_t(c[1]);
                row[3 * i + 2] = std::uint8_t(c[0]);
                ++counts[std::size_t(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3))];
            }
            mapper.ClearColorCache();
            mapper.AddRowRGB(row.data(), pixels);
            mapper.SelectColors(n);
            EXPECT_EQ(colormapOf(mapper), oracle::medianCutColors(counts, n, ColorMapper::kWindowsColors));
        }
}

TEST(Quantizer, TwoHundredFiftySixColorsOfAPhoto) {
    const int w = 300, h = 200;
    const auto pixels = oracle::photoLike(w, h, 7);
    ColorMapper mapper;
    mapper.ClearColorCache();
    for (int y = 0; y < h; ++y)
        mapper.AddRowRGB(oracle::bgrRow(pixels, w, y).data(), w);
    mapper.SelectColors(256);
    const std::vector<RGBQuad> map = colormapOf(mapper);
    ASSERT_EQ(map.size(), 256u);
    EXPECT_TRUE(std::equal(map.begin(), map.begin() + 8, ColorMapper::kWindowsColors));
    EXPECT_TRUE(std::equal(map.begin() + 248, map.end(), ColorMapper::kWindowsColors + 8));
    auto key = [](const RGBQuad& c) { return packBgr(c.blue, c.green, c.red); };
    std::set<std::uint32_t> cut;
    for (int i = 8; i < 248; ++i)
        cut.insert(key(map[i]));
    EXPECT_EQ(cut.size(), 240u) << "the cut colours are the means of disjoint boxes";

    // After the choice the table is the inverse-colour cache again.
    for (int y = 0; y < h; y += 37) {
        const auto row = oracle::bgrRow(pixels, w, y);
        std::vector<std::uint8_t> out(w);
        mapper.MapRowRGB(row.data(), out.data(), w);
        for (int x = 0; x < w; ++x) {
            const auto& p = pixels[std::size_t(y) * w + x];
            ASSERT_EQ(out[x], oracle::nearestForCell(map.data(), 256, p[0], p[1], p[2])) << x << "," << y;
        }
    }
}

// ---- Uniform palettes ----

TEST(UniformPalette, LevelsForCounts) {
    struct Case { int n, red, green, blue, total; } cases[] = {
        {8, 2, 2, 2, 8}, {16, 2, 4, 2, 16}, {100, 5, 6, 3, 90}, {236, 6, 9, 4, 216}, {256, 8, 8, 4, 256},
        {2, 2, 2, 2, 8}, {12, 2, 3, 2, 12}, {27, 3, 3, 3, 27},
    };
    for (const Case& c : cases) {
        int levels[3];
        EXPECT_EQ(ChooseLevels(c.n, levels), c.total) << c.n;
        EXPECT_EQ(std::vector<int>(levels, levels + 3), (std::vector<int>{c.red, c.green, c.blue})) << c.n;
    }
}

TEST(UniformPalette, ChannelValuesSpreadFromZeroTo255) {
    RGBQuad table[256];
    ASSERT_EQ(MakeUniformPalette(table, 256), 256);
    const int redGreen[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    const int blue[4] = {0, 85, 170, 255};
    for (int ir = 0; ir < 8; ++ir)
        for (int ig = 0; ig < 8; ++ig)
            for (int ib = 0; ib < 4; ++ib)
                EXPECT_EQ(table[(ir * 8 + ig) * 4 + ib], rgb(redGreen[ir], redGreen[ig], blue[ib]));

    ASSERT_EQ(MakeUniformPalette(table, 8), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(table[i], rgb(i & 4 ? 255 : 0, i & 2 ? 255 : 0, i & 1 ? 255 : 0)) << i;
}

TEST(UniformPalette, NewPaletteImageOfAnyCountTakesTheCube) {
    // 100 colours: the 90-entry cube, then black up to the count.
    DIBImage image;
    ASSERT_TRUE(image.Create(3, 3, false, nullptr, 100, 0));
    ASSERT_EQ(image.NumColors(), 100);
    RGBQuad cube[256], got[256];
    ASSERT_EQ(MakeUniformPalette(cube, 100), 90);
    image.GetColors(got);
    EXPECT_TRUE(std::equal(cube, cube + 90, got));
    for (int i = 90; i < 100; ++i)
        EXPECT_EQ(got[i], RGBQuad{}) << i;
}

// ---- Dithering ----

std::vector<std::uint8_t> ditherImage(ColorMapper& mapper, const std::vector<oracle::Rgb>& pixels, int w, int h) {
    std::vector<std::uint8_t> out(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        mapper.DitherRowRGB(oracle::bgrRow(pixels, w, y).data(), out.data() + std::size_t(y) * w, w);
    return out;
}

TEST(Dithering, MidGreyToBlackAndWhiteIsHalfEach) {
    const int w = 64, h = 64;
    std::vector<oracle::Rgb> grey(w * h, oracle::Rgb{128, 128, 128});
    ColorMapper mapper;
    mapper.ClearColorCache();
    mapper.SelectColors(2);
    mapper.ResetDither();
    const auto out = ditherImage(mapper, grey, w, h);
    const long white = std::count(out.begin(), out.end(), 1);
    EXPECT_GT(white, w * h * 45 / 100);
    EXPECT_LT(white, w * h * 55 / 100);

    mapper.LoadWindowsColors();
    mapper.ResetDither();
    const auto flat = ditherImage(mapper, grey, w, h);
    EXPECT_EQ(std::count(flat.begin(), flat.end(), 7), w * h) << "an exact colour has no error to spread";
}

// The dithered rows against a plain whole-image Floyd-Steinberg: direction of each row,
// shares in sixteenths, the limit above 16 colours, its absence at 16 and fewer, the guards.
TEST(Dithering, AgreesWithAPlainWholeImageDither) {
    const int w = 173, h = 41;
    const auto pixels = oracle::photoLike(w, h, 99);
    ColorMapper mapper;
    struct Case { const char* name; int colors; } cases[] = {{"black and white", 2}, {"windows", 16}, {"chosen 17", 17}, {"chosen 200", 200}};
    for (const Case& c : cases) {
        mapper.ClearColorCache();
        for (int y = 0; y < h; ++y)
            mapper.AddRowRGB(oracle::bgrRow(pixels, w, y).data(), w);
        if (c.colors == 16)
            mapper.LoadWindowsColors();
        else
            mapper.SelectColors(c.colors);
        const auto map = colormapOf(mapper);
        const auto expected = oracle::dither(pixels, w, h, map.data(), int(map.size()));
        mapper.ResetDither();
        EXPECT_EQ(ditherImage(mapper, pixels, w, h), expected) << c.name;
        // ResetDither starts again from the left with no error left over.
        mapper.ResetDither();
        EXPECT_EQ(ditherImage(mapper, pixels, w, h), expected) << c.name << " again";
    }
}

TEST(Dithering, IndexedRowsInPlaceAndRowsWiderThan4000) {
    const int w = 5003, h = 3;
    auto pixels = oracle::photoLike(w, h, 5);
    // An 8-bit source: the pixels' colours reduced to a 64-entry uniform table first.
    RGBQuad source[256];
    MakeUniformPalette(source, 64);
    std::vector<std::uint8_t> rows(std::size_t(w) * h);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& p = pixels[i];
        rows[i] = std::uint8_t(nearestPaletteIndex(source, 64, p[0], p[1], p[2]));
        pixels[i] = {source[rows[i]].red, source[rows[i]].green, source[rows[i]].blue};
    }
    ColorMapper mapper;
    mapper.LoadWindowsColors();
    mapper.SetSourcePalette(source, 64);
    mapper.ResetDither();
    for (int y = 0; y < h; ++y)
        mapper.DitherRowIndexed(rows.data() + std::size_t(y) * w, rows.data() + std::size_t(y) * w, w);
    EXPECT_EQ(rows, oracle::dither(pixels, w, h, ColorMapper::kWindowsColors, 16));
}

}  // namespace
