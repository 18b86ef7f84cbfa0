/*
 * Runs filterPixels, a 5 x 5 convolution over rows of 3-byte pixels, and compares its output byte
 * for byte with a plain loop that serves as the reference. Fixed seeds make the random pictures
 * and kernels repeatable. Both sides start from the same destination picture, so a byte written
 * where none should be, in the border, the row padding or a channel switched off, shows up as a
 * difference. The last test takes the filter through an AdjustSession on a real image, with undo.
 */
#include "retouch/filter.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/image_lock.h"
#include "test_support.h"

namespace {

// Stored rows of a true-colour image, 3 bytes a pixel, padded to 4 bytes.
struct Pixels {
    int width, height;
    // Bytes from one row to the next. A row of 5 pixels has 15 bytes and a stride of 16. It is
    // declared before bytes, whose size is computed from it.
    std::uint64_t stride;
    std::vector<std::uint8_t> bytes;
    Pixels(int w, int h) : width(w), height(h), stride(strideFor(w, 24)), bytes(stride * std::uint64_t(h)) {}
    std::uint8_t& at(int x, int storedRow, int channel) { return bytes[std::uint64_t(storedRow) * stride + 3 * x + channel]; }
    std::uint8_t at(int x, int storedRow, int channel) const {
        return bytes[std::uint64_t(storedRow) * stride + 3 * x + channel];
    }
};

// The plain convolution, written out: every weight of every tap, channel by channel.
Pixels oracle(const FilterSpec& f, Pixels source, const Pixels& before) {
    // Starting from the destination keeps its border, its padding and the channels that are
    // switched off.
    Pixels out = before;
    const bool flags[3] = {f.blue != 0, f.green != 0, f.red != 0};
    // Two pixels are left out on each side, because the grid reaches two pixels from its centre.
    for (int y = 2; y < source.height - 2; ++y)
        for (int x = 2; x < source.width - 2; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                if (!flags[ch])
                    continue;
                // Wide enough for any 16-bit weights: 25 x 32768 x 255 is about 209 million.
                std::int32_t s = 0;
                for (int r = 0; r < 5; ++r)
                    for (int c = 0; c < 5; ++c)
                        s += f.kernel[std::size_t(5 * r + c)] * source.at(x - 2 + c, y - 2 + r, ch);
                // The division drops the fraction towards zero, and the bias is added after it;
                // another order changes results. A sum of -20 with divisor 16 and bias 255 gives
                // -1 + 255 = 254. The divisor must not be 0 here.
                s = s / f.divisor + f.bias;
                out.at(x, y, ch) = std::uint8_t(std::clamp(s, 0, 255));
            }
    return out;
}

Pixels randomPixels(int w, int h, std::mt19937& random) {
    Pixels p(w, h);
    for (auto& b : p.bytes)
        b = std::uint8_t(random());
    return p;
}

// Takes the 25 weights row by row, so grid row r, column c is at index 5 * r + c.
FilterSpec kernelOf(std::initializer_list<int> weights, int divisor, int bias) {
    FilterSpec f;
    std::size_t i = 0;
    for (int w : weights)
        f.kernel[i++] = std::int16_t(w);
    f.divisor = std::int16_t(divisor);
    f.bias = std::int16_t(bias);
    return f;
}

// The divisors equal the sums of the weights for the smoothing and sharpening kernels: 16 x 1 + 8
// x 5 + 44 = 100, 8 + 5 = 13 and 32 - 16 = 16. Even areas therefore keep their value. The edge and
// contour weights add up to 0, which leaves just the bias.
const FilterSpec kSmoothPlus = kernelOf({1, 1, 1, 1, 1, 1, 5, 5, 5, 1, 1, 5, 44, 5, 1, 1, 5, 5, 5, 1, 1, 1, 1, 1, 1}, 100, 0);
const FilterSpec kSmooth = kernelOf({0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 5, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 13, 0);
const FilterSpec kFindEdges = kernelOf({0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, 8, -1, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0}, 1, 0);
const FilterSpec kContour = kernelOf({0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, 8, -1, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0}, 1, 255);
const FilterSpec kSharpen = kernelOf({0, 0, 0, 0, 0, 0, -2, -2, -2, 0, 0, -2, 32, -2, 0, 0, -2, -2, -2, 0, 0, 0, 0, 0, 0}, 16, 0);

Pixels run(const FilterSpec& f, const Pixels& source, const Pixels& destination) {
    Pixels out = destination;
    filterPixels(f, source.bytes.data(), out.bytes.data(), source.width, source.height, source.stride);
    return out;
}

TEST(Filter, MatchesThePlainConvolution) {
    std::mt19937 random(11);
    std::vector<FilterSpec> filters = {kSmoothPlus, kSmooth, kFindEdges, kContour, kSharpen, FilterSpec::identity()};
    // Random kernels at the limits of the dialog's ranges, odd divisors and biases.
    for (int k = 0; k < 6; ++k) {
        FilterSpec f;
        // Gives weights from -255 to 255; the divisors below run from 1 to 999.
        for (auto& w : f.kernel)
            w = std::int16_t(int(random() % 511) - 255);
        f.divisor = std::int16_t(1 + random() % 999);
        f.bias = std::int16_t(int(random() % 511) - 255);
        filters.push_back(f);
    }
    // The largest sums in the dialog's range, 25 x 255 x 255 = 1625625 and its negative, test the
    // width of the running sum and the clamping at both ends.
    filters.push_back(kernelOf({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255}, 1, 0));
    filters.push_back(kernelOf({-255, -255, -255, -255, -255, -255, -255, -255, -255, -255, -255, -255, -255, -255,
                                -255, -255, -255, -255, -255, -255, -255, -255, -255, -255, -255}, 7, 255));
    // Widths below and above the width the wide path needs, with and without row padding.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{5, 5}, {6, 7}, {9, 5}, {10, 6}, {11, 5}, {16, 8}, {37, 9}}) {
        const Pixels source = randomPixels(w, h, random);
        const Pixels before = randomPixels(w, h, random);
        for (const FilterSpec& f : filters) {
            const Pixels expected = oracle(f, source, before);
            // The comparison takes in the padding bytes, which have to keep the random values of
            // the destination.
            EXPECT_EQ(run(f, source, before).bytes, expected.bytes) << w << "x" << h << " divisor " << f.divisor;
        }
    }
}

TEST(Filter, ValuesBeyondTheDialogsRangesFromASettingsFile) {
    // Any 16-bit weight, a negative divisor, and a divisor of 0 (taken as 1) stay exact.
    std::mt19937 random(13);
    const Pixels source = randomPixels(21, 7, random);
    const Pixels before = randomPixels(21, 7, random);
    for (int divisor : {-1, -999, 32767, 0}) {
        FilterSpec f;
        // Alternating extremes, 13 weights of 32767 and 12 of -32768, put large terms of both
        // signs into one sum.
        for (std::size_t i = 0; i < f.kernel.size(); ++i)
            f.kernel[i] = std::int16_t(i % 2 ? -32768 : 32767);
        f.divisor = std::int16_t(divisor);
        f.bias = std::int16_t(divisor == 0 ? -32768 : 100);
        // The reference loop would divide by zero, so it gets the 1 that filterPixels uses in
        // place of 0.
        FilterSpec asRead = f;
        if (divisor == 0)
            asRead.divisor = 1;
        EXPECT_EQ(run(f, source, before).bytes, oracle(asRead, source, before).bytes) << divisor;
    }
}

TEST(Filter, OnlyFlaggedChannelsAreWritten) {
    std::mt19937 random(5);
    const Pixels source = randomPixels(23, 6, random);
    const Pixels before = randomPixels(23, 6, random);
    for (int flags = 0; flags < 8; ++flags) {
        FilterSpec f = kSharpen;
        // The three bits of the counter give all eight sets of channels, from none to all.
        f.blue = flags & 1, f.green = flags & 2, f.red = flags & 4;
        EXPECT_EQ(run(f, source, before).bytes, oracle(f, source, before).bytes) << flags;
    }
    // Checked without the reference loop: bytes 0 and 1 of a pixel, blue and green, have to stay
    // as they were.
    FilterSpec redOnly = kSmoothPlus;
    redOnly.blue = redOnly.green = false;
    const Pixels out = run(redOnly, source, before);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 23; ++x) {
            EXPECT_EQ(out.bytes[y * out.stride + 3 * x], before.bytes[y * before.stride + 3 * x]);
            EXPECT_EQ(out.bytes[y * out.stride + 3 * x + 1], before.bytes[y * before.stride + 3 * x + 1]);
        }
}

TEST(Filter, FlatAreasAndBorders) {
    Pixels flat(12, 9);
    std::fill(flat.bytes.begin(), flat.bytes.end(), 77);
    // The weights add up to 0, so 0 / 1 + 255 = 255 remains. Smoothing gives 13 x 77 / 13 = 77.
    EXPECT_EQ(run(kContour, flat, flat).at(5, 4, 1), 255);
    EXPECT_EQ(run(kFindEdges, flat, flat).at(5, 4, 2), 0);
    EXPECT_EQ(run(kSmooth, flat, flat).at(5, 4, 0), 77);
    EXPECT_EQ(run(FilterSpec::identity(), flat, flat).bytes, flat.bytes);

    // The two outermost rows and columns are never written.
    Pixels zero(12, 9);
    const Pixels out = run(kContour, flat, zero);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(out.at(x, y, 0), (x >= 2 && x <= 9 && y >= 2 && y <= 6) ? 255 : 0) << x << "," << y;

    // A 5 x 5 image is filtered only at its centre.
    Pixels small(5, 5);
    const Pixels centre = run(kContour, small, Pixels(5, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(centre.at(x, y, 2), (x == 2 && y == 2) ? 255 : 0);
    // Four pixels a side: nothing at all.
    Pixels tiny(4, 9);
    EXPECT_EQ(run(kContour, tiny, tiny).bytes, tiny.bytes);
}

TEST(Filter, BottomGridRowReadsTheLineTwoAboveOnScreen) {
    // Weight 1 at grid row 4, column 2: the stored row two above, i.e. the picture line two up.
    FilterSpec f = kernelOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 1, 0);
    std::mt19937 random(3);
    const Pixels source = randomPixels(20, 10, random);
    const Pixels out = run(f, source, source);
    for (int y = 2; y <= 7; ++y)
        for (int x = 2; x <= 17; ++x)
            EXPECT_EQ(out.at(x, y, 1), source.bytes[std::uint64_t(y + 2) * source.stride + 3 * x + 1]);
}

class FilterCommand : public testing::Test {
protected:
    HostFixture fixture;
};

TEST_F(FilterCommand, ExecTwiceEqualsOnceAndOkKeepsUndo) {
    DIBImage image;
    ASSERT_TRUE(image.Create(14, 8, true, nullptr, 0, 0));
    {
        // The block ends this lock before the session starts on the image.
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        std::mt19937 random(9);
        for (std::uint64_t i = 0; i < image.ImageBytes(); ++i)
            image.BitsPtr()[i] = std::uint8_t(random());
    }
    ASSERT_TRUE(filterApplies(image));
    // Copies the whole memory block, headers included, as Undo has to bring back all of it and not
    // just the pixels.
    const std::vector<std::uint8_t> before(image.Handle().data(), image.Handle().data() + image.Handle().size());

    AdjustSession session;
    ASSERT_TRUE(session.begin(image));
    ApplyFilter(kSharpen, session);
    const std::vector<std::uint8_t> once(image.BitsPtr(), image.BitsPtr() + image.ImageBytes());
    // The second run has to start from the pixels as they were when the session began. If it
    // filtered the first result, the picture would be sharpened twice.
    ApplyFilter(kSharpen, session);
    EXPECT_EQ(std::vector<std::uint8_t>(image.BitsPtr(), image.BitsPtr() + image.ImageBytes()), once);
    session.finish(true);
    EXPECT_EQ(image.UndoKind(), kUndoImage);
    image.Undo();
    EXPECT_EQ(std::vector<std::uint8_t>(image.Handle().data(), image.Handle().data() + image.Handle().size()), before);

    DIBImage palette;
    const RGBQuad grey[1] = {{128, 128, 128, 0}};
    ASSERT_TRUE(palette.Create(10, 10, false, grey, 1, 0));
    // Palette images are refused, and so are images narrower than the grid, as in the next case
    // with a width of 4.
    EXPECT_FALSE(filterApplies(palette));
    DIBImage narrow;
    ASSERT_TRUE(narrow.Create(4, 10, true, nullptr, 0, 0));
    EXPECT_FALSE(filterApplies(narrow));
}

}  // namespace
