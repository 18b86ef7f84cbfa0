// The image operations that reduce colours: ReduceColors, QuantizeFrom, MapToPalette.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <string>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/image_lock.h"
#include "core/uniform_palette.h"
#include "tests/unit/color_oracle.h"
#include "tests/unit/pixel_support.h"
#include "tests/unit/test_support.h"

namespace {

using oracle::Rgb;


// Stored row s of the image holds row s of the pixels (the operations walk stored rows in order).
void makeTrueColor(DIBImage& image, const std::vector<Rgb>& pixels, int w, int h) {
    // An ASSERT in a void helper returns from the helper only, so the calling test goes on after a
    // failure here.
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0, 0));
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    for (int s = 0; s < h; ++s) {
        // Rows are found by RowBytes and not by w * 3, because DIB rows are padded to four bytes:
        // 61 pixels take 183 bytes in a row of 184. The 64-bit cast keeps the offset from
        // overflowing.
        std::uint8_t* row = image.BitsPtr() + std::uint64_t(s) * image.RowBytes();
        const auto bgr = oracle::bgrRow(pixels, w, s);
        std::copy(bgr.begin(), bgr.end(), row);
    }
}

void makePalette(DIBImage& image, const RGBQuad* colors, int count, const std::vector<std::uint8_t>& indexes, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, false, colors, count, 0));
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    // Copies w index bytes per row and leaves the padding as Create made it; indexes must hold at
    // least w * h entries.
    for (int s = 0; s < h; ++s)
        std::copy(indexes.begin() + std::ptrdiff_t(s) * w, indexes.begin() + std::ptrdiff_t(s + 1) * w,
                  image.BitsPtr() + std::uint64_t(s) * image.RowBytes());
}

// What the quantizer chooses for these pixels, from a mapper of its own.
std::vector<RGBQuad> chosenColors(const std::vector<Rgb>& pixels, int w, int h, int n) {
    // A separate mapper keeps the expected colours independent of the one under test. The rows
    // must be added after the cache is cleared and before SelectColors. The result is copied by
    // ColormapCount and not by n, since asking for 1 colour yields 2, and copied at all because
    // the mapper ends with this function.
    ColorMapper reference;
    reference.ClearColorCache();
    for (int y = 0; y < h; ++y)
        reference.AddRowRGB(oracle::bgrRow(pixels, w, y).data(), w);
    reference.SelectColors(n);
    return std::vector<RGBQuad>(reference.ColormapEntries(), reference.ColormapEntries() + reference.ColormapCount());
}

// Expected indexes without dithering: each pixel is looked up alone, so its neighbours have no
// influence. The byte result limits the map to 256 entries.
std::vector<std::uint8_t> nearestOf(const std::vector<Rgb>& pixels, const std::vector<RGBQuad>& map) {
    std::vector<std::uint8_t> out;
    for (const Rgb& p : pixels)
        out.push_back(std::uint8_t(oracle::nearestForCell(map.data(), int(map.size()), p[0], p[1], p[2])));
    return out;
}

// The common source picture and one mapper. w and h must stay declared before pixels, whose
// initialiser reads them. The mapper is reused across the cases of a test, so colours left from an
// earlier case would show up as a wrong palette.
class ReduceTest : public ::testing::Test {
protected:
    HostFixture fixture;
    ColorMapper mapper;
    const int w = 61, h = 37;
    const std::vector<Rgb> pixels = oracle::photoLike(w, h, 3);
};

TEST_F(ReduceTest, TrueColorToChosenOrWindowsColors) {
    // With windows set the count asked for does not matter: 256 and 40 both end in 16 colours. A
    // request for 1 colour is raised to 2.
    struct Case { int n; bool dither, windows; int colors; } cases[] = {
        {256, false, false, 256}, {256, true, false, 256}, {17, true, false, 17},
        {5, false, false, 5}, {1, false, false, 2}, {256, true, true, 16}, {40, false, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " dither " << c.dither << " windows " << c.windows);
        DIBImage image;
        makeTrueColor(image, pixels, w, h);
        ASSERT_TRUE(image.ReduceColors(mapper, c.n, c.dither, c.windows));
        EXPECT_EQ(image.BitCount(), 8);
        ASSERT_EQ(image.NumColors(), c.colors);
        // The expected palette is worked out from the source pixels, never read back from the
        // reduced image.
        const std::vector<RGBQuad> map =
            c.windows ? std::vector<RGBQuad>(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 16)
                      : chosenColors(pixels, w, h, c.n);
        EXPECT_EQ(colorsOf(image), map);
        // The palette handle has to follow the colour table, or drawing would use colours other
        // than the stored ones.
        EXPECT_EQ(image.PaletteHandle(), map);
        const auto expected = c.dither ? oracle::dither(pixels, w, h, map.data(), int(map.size())) : nearestOf(pixels, map);
        EXPECT_EQ(indexesOf(image), expected);
    }
}

TEST_F(ReduceTest, TrueColorWithNoCountIsLeftAlone) {
    DIBImage image;
    makeTrueColor(image, pixels, w, h);
    const auto before = blockBytes(image);
    // Zero means true colour, which this image already is, so the call answers false; a palette
    // image given zero is converted and answers true.
    EXPECT_FALSE(image.ReduceColors(mapper, 0, true, false));
    EXPECT_EQ(blockBytes(image), before);
}

// Adds a 16-colour picture in two forms: indexes for building the palette image, and colors with
// the same pixels as RGB, which the oracles need.
class PaletteReduceTest : public ReduceTest {
protected:
    void SetUp() override {
        // Red rises with i, so the sixteen colours all differ. Entry 5 is (83, 190, 129), the blue
        // being 385 % 256.
        for (int i = 0; i < 16; ++i)
            sixteen[i] = rgb(i * 16 + 3, 255 - i * 13, (i * 77) % 256);
        // The step 7 shares no factor with 16, so any 16 neighbours in a row use every index once.
        // The i / w term shifts the pattern from row to row: pixel 61 gets (427 + 1) % 16 = 12.
        for (int i = 0; i < w * h; ++i)
            indexes.push_back(std::uint8_t((i * 7 + i / w) % 16));
        for (std::uint8_t i : indexes)
            colors.push_back({sixteen[i].red, sixteen[i].green, sixteen[i].blue});
    }
    RGBQuad sixteen[16];
    std::vector<std::uint8_t> indexes;
    std::vector<Rgb> colors;
};

TEST_F(PaletteReduceTest, SameCountChangesNothing) {
    DIBImage image;
    makePalette(image, sixteen, 16, indexes, w, h);
    const auto before = blockBytes(image);
    // Dithering is requested on purpose: with 16 colours already there it must not touch a pixel.
    EXPECT_TRUE(image.ReduceColors(mapper, 16, true, false));
    EXPECT_EQ(blockBytes(image), before);
}

TEST_F(PaletteReduceTest, MoreColorsOnlyRaiseTheCount) {
    DIBImage image;
    makePalette(image, sixteen, 16, indexes, w, h);
    ASSERT_TRUE(image.ReduceColors(mapper, 256, true, false));
    ASSERT_EQ(image.NumColors(), 256);
    // This local hides the fixture's colors; below it means the enlarged table, whose entries 16
    // to 255 are zero.
    const auto colors = colorsOf(image);
    EXPECT_TRUE(std::equal(sixteen, sixteen + 16, colors.begin()));
    for (int i = 16; i < 256; ++i)
        EXPECT_EQ(colors[i], RGBQuad{}) << i;
    EXPECT_EQ(indexesOf(image), indexes);
}

TEST_F(PaletteReduceTest, NoCountGoesBackToTrueColor) {
    DIBImage image;
    makePalette(image, sixteen, 16, indexes, w, h);
    // Each index is replaced by its palette colour, so the result must equal a true-colour image
    // built directly from colors.
    ASSERT_TRUE(image.ReduceColors(mapper, 0, false, false));
    ASSERT_TRUE(image.IsTrueColor());
    DIBImage expected;
    makeTrueColor(expected, colors, w, h);
    EXPECT_EQ(blockBytes(image), blockBytes(expected));
}

TEST_F(PaletteReduceTest, WindowsColorsRemapThePixels) {
    for (bool dither : {false, true}) {
        DIBImage image;
        makePalette(image, sixteen, 16, indexes, w, h);
        // The count equals the image's own 16, yet the pixels are remapped, because the Windows
        // colours take precedence over the same-count shortcut. A new image is needed per pass
        // since the call changes it in place.
        ASSERT_TRUE(image.ReduceColors(mapper, 16, dither, true));
        const std::vector<RGBQuad> windows(ColorMapper::kWindowsColors, ColorMapper::kWindowsColors + 16);
        EXPECT_EQ(colorsOf(image), windows);
        EXPECT_EQ(indexesOf(image), dither ? oracle::dither(colors, w, h, windows.data(), 16) : nearestOf(colors, windows));
    }
}

TEST_F(PaletteReduceTest, FewerColorsAreChosenFromTheImage) {
    DIBImage image;
    makePalette(image, sixteen, 16, indexes, w, h);
    // The six colours come from the pixels as they occur in the image, not from the first six
    // palette entries.
    ASSERT_TRUE(image.ReduceColors(mapper, 6, true, false));
    const auto map = chosenColors(colors, w, h, 6);
    EXPECT_EQ(colorsOf(image), map);
    EXPECT_EQ(indexesOf(image), oracle::dither(colors, w, h, map.data(), 6));
}

TEST_F(ReduceTest, QuantizeFromLeavesTheSourceAlone) {
    DIBImage source;
    makeTrueColor(source, pixels, w, h);
    const auto before = blockBytes(source);
    DIBImage copy;
    ASSERT_TRUE(copy.QuantizeFrom(mapper, source, 64, true, false));
    EXPECT_EQ(blockBytes(source), before);
    const auto map = chosenColors(pixels, w, h, 64);
    EXPECT_EQ(colorsOf(copy), map);
    EXPECT_EQ(indexesOf(copy), oracle::dither(pixels, w, h, map.data(), 64));

    // Both refusals, a zero count and a source that is not true colour, must come before the
    // destination is touched; the last check relies on that.
    EXPECT_FALSE(copy.QuantizeFrom(mapper, source, 0, true, false));
    DIBImage palette;
    ASSERT_TRUE(palette.Create(4, 4, false, nullptr, 16, 0));
    EXPECT_FALSE(copy.QuantizeFrom(mapper, palette, 16, false, false));
    EXPECT_EQ(colorsOf(copy), map) << "a refused copy keeps what it held";
}

TEST_F(ReduceTest, MapToPaletteTakesExactlyTheGivenColors) {
    const std::vector<RGBQuad> given = {rgb(0, 0, 0), rgb(250, 20, 20), rgb(20, 250, 20), rgb(20, 20, 250),
                                        rgb(200, 200, 200), rgb(120, 60, 30)};
    // True colour, plain and dithered.
    for (bool dither : {false, true}) {
        DIBImage image;
        makeTrueColor(image, pixels, w, h);
        ASSERT_TRUE(image.MapToPalette(mapper, 6, dither, given.data()));
        EXPECT_EQ(colorsOf(image), given);
        EXPECT_EQ(indexesOf(image), dither ? oracle::dither(pixels, w, h, given.data(), 6) : nearestOf(pixels, given));
    }
    // A palette image with other colours is remapped in place.
    RGBQuad uniform[256];
    // Builds a 27-colour picture here because this fixture has no palette data. The step 5 shares
    // no factor with 27, so the indexes spread over the whole table; pixel 61 gets (305 + 1) % 27
    // = 9.
    MakeUniformPalette(uniform, 27);
    std::vector<std::uint8_t> indexes;
    std::vector<Rgb> colors;
    for (int i = 0; i < w * h; ++i) {
        indexes.push_back(std::uint8_t((i * 5 + i / w) % 27));
        colors.push_back({uniform[indexes.back()].red, uniform[indexes.back()].green, uniform[indexes.back()].blue});
    }
    DIBImage image;
    makePalette(image, uniform, 27, indexes, w, h);
    ASSERT_TRUE(image.MapToPalette(mapper, 6, false, given.data()));
    EXPECT_EQ(colorsOf(image), given);
    EXPECT_EQ(indexesOf(image), nearestOf(colors, given));

    // The same colours again: nothing changes.
    const auto before = blockBytes(image);
    // Dithering is on this time, so a needless remap would be likely to show in the bytes.
    ASSERT_TRUE(image.MapToPalette(mapper, 6, true, given.data()));
    EXPECT_EQ(blockBytes(image), before);

    // No colours: back to true colour.
    ASSERT_TRUE(image.MapToPalette(mapper, 0, false, nullptr));
    EXPECT_TRUE(image.IsTrueColor());
}

// Keeps the address space of the process a few megabytes above what it uses now.
class ScopedAddressLimit {
public:
    // Reads the current size from the VmSize entry, given in kilobytes, and sets the soft limit
    // that many bytes plus spareBytes. The hard limit is left as it was, so the destructor can
    // raise the soft one again without privileges.
    explicit ScopedAddressLimit(long spareBytes) {
        getrlimit(RLIMIT_AS, &saved_);
        std::ifstream status("/proc/self/status");
        std::string key;
        long kilobytes = 0;
        while (status >> key)
            if (key == "VmSize:") {
                status >> kilobytes;
                break;
            }
        rlimit limit = saved_;
        limit.rlim_cur = rlim_t(kilobytes * 1024 + spareBytes);
        // Stays false when VmSize was not found or the limit was refused, and the test then skips.
        active_ = kilobytes > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~ScopedAddressLimit() { setrlimit(RLIMIT_AS, &saved_); }
    bool active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};

#if defined(__SANITIZE_ADDRESS__)
// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which
// must be the test body.
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "address-space limits do not work with the sanitizer"
#else
#define SKIP_UNDER_SANITIZER() (void)0
#endif

TEST(ReduceColorsMemory, OutOfMemoryLeavesTheImageUnchanged) {
    SKIP_UNDER_SANITIZER();
    HostFixture fixture;
    ColorMapper mapper;
    const int w = 3000, h = 3000;  // a 27 MB true-colour image; its palette copy needs 9 MB
    DIBImage image;
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0, 0));
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        for (std::uint64_t i = 0; i < image.ImageBytes(); ++i)
            image.BitsPtr()[i] = std::uint8_t(i * 31 / 7);
    }
    // Taken before the limit is set, since this copy needs about 27 MB itself.
    const auto before = blockBytes(image);
    const RGBQuad given[2] = {rgb(0, 0, 0), rgb(255, 255, 255)};
    bool reduced, mapped;
    {
        // Two megabytes to spare is far below the 9 MB the palette copy needs. The results are
        // kept in variables and checked after the block, when the limit is gone and gtest can
        // allocate for its messages again.
        ScopedAddressLimit limit(2 << 20);
        if (!limit.active())
            GTEST_SKIP() << "cannot limit the address space here";
        reduced = image.ReduceColors(mapper, 256, true, false);
        mapped = image.MapToPalette(mapper, 2, true, given);
    }
    EXPECT_FALSE(reduced);
    EXPECT_FALSE(mapped);
    EXPECT_TRUE(image.IsTrueColor());
    EXPECT_EQ(blockBytes(image), before);
}

}  // namespace
