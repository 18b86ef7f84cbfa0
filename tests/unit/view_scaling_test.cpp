// The scaled picture against a plain average: every device pixel is the mean of the image
// pixels its spans cover (the one nearest where enlarged), rounded as the scaler rounds, for
// true-colour and palette images, by the window's zoom and to a given size, scrolled and partial
// rectangles, reductions steep enough for wide sums, and rectangles large enough for threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "core/view_scaling.h"

namespace {

void fillRandom(DIBImage& image, int w, int h, bool trueColor, unsigned seed) {
    std::mt19937 random(seed);
    RGBQuad colors[256];
    for (RGBQuad& c : colors)
        c = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), 0};
    ASSERT_TRUE(image.Create(w, h, trueColor, trueColor ? nullptr : colors, trueColor ? 0 : 256, 0));
    ImageLock lock(image);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < (trueColor ? 3 * w : w); ++x)
            row[x] = std::uint8_t(random());
    }
}

// The colour of image pixel (x, y), y counted from the top, as red, green, blue.
RGBQuad imagePixel(const DIBImage& image, const RGBQuad* table, int x, int y) {
    const std::uint8_t* row = image.RowPtr(y);
    if (image.IsTrueColor())
        return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    return table[row[x]];
}

// How one side maps, written out plainly: the image pixels [first, last) under device pixel d,
// counted from where image pixel 0 lands.
struct Side {
    int origin;
    double zoom;     // device pixels per image pixel, or 0
    int deviceSide;  // with zoom 0: the image side drawn over this many device pixels

    std::pair<int, int> span(int d, int limit) const {
        d -= origin;
        int a, b;
        if (zoom > 0)
            a = int(std::floor(d / zoom)), b = int(std::floor((d + 1) / zoom));
        else
            a = int(std::int64_t(d) * limit / deviceSide), b = int(std::int64_t(d + 1) * limit / deviceSide);
        a = std::clamp(a, 0, limit - 1);
        b = std::clamp(std::max(b, a + 1), 1, limit);
        return {a, b};
    }
    int shown(int limit) const { return zoom > 0 ? int(std::floor(limit * zoom)) : deviceSide; }
    ScaleAxis axis(int limit) const {
        return zoom > 0 ? ScaleAxis::byZoom(origin, limit, zoom) : ScaleAxis::toSize(origin, limit, deviceSide);
    }
};

std::uint32_t plainAverage(const DIBImage& image, const RGBQuad* table, int dx, int dy, const Side& sx, const Side& sy) {
    const auto [x0, x1] = sx.span(dx, image.Width());
    const auto [y0, y1] = sy.span(dy, image.Height());
    std::uint64_t r = 0, g = 0, b = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const RGBQuad c = imagePixel(image, table, x, y);
            r += c.red, g += c.green, b += c.blue;
        }
    const float inv = 1.f / float((x1 - x0) * (y1 - y0));
    const auto round = [inv](std::uint64_t sum) { return std::uint32_t(float(sum) * inv + 0.5f); };
    return 0xff000000u | (round(r) << 16) | (round(g) << 8) | round(b);
}

struct ScaleCase {
    const char* what;
    int w, h;
    bool trueColor;
    Side x, y;
    DeviceRect paint;
};

TEST(ViewScaling, PixelsAreThePlainAveragesOfTheirSpans) {
    const ScaleCase cases[] = {
        // The window's zooms.
        {"half", 64, 40, true, {0, 0.5, 0}, {0, 0.5, 0}, {0, 0, 32, 20}},
        {"a third, scrolled", 97, 61, true, {-7, 1.0 / 3, 0}, {-5, 1.0 / 3, 0}, {0, 0, 40, 30}},
        {"fit-like, partial rectangle", 211, 157, true, {3, 0.7123, 0}, {2, 0.7123, 0}, {20, 11, 77, 53}},
        {"palette image", 150, 90, false, {0, 0.4567, 0}, {0, 0.4567, 0}, {0, 0, 200, 200}},
        {"a sixteenth", 400, 300, true, {0, 1.0 / 16, 0}, {0, 1.0 / 16, 0}, {0, 0, 30, 30}},
        {"large enough for threads", 1300, 900, true, {0, 0.7123, 0}, {0, 0.7123, 0}, {0, 0, 926, 641}},
        {"palette, large", 1300, 900, false, {-11, 0.61, 0}, {0, 0.61, 0}, {0, 0, 800, 600}},
        {"enlarged: nearest pixels", 40, 30, true, {-13, 2.5, 0}, {4, 2.5, 0}, {0, 0, 90, 70}},
        {"enlarged palette", 40, 30, false, {0, 3, 0}, {0, 3, 0}, {5, 7, 60, 50}},
        // Drawn to a size, each way its own, as full screen and printing draw.
        {"to a size, centred, partial", 300, 200, true, {12, 0, 97}, {9, 0, 61}, {30, 0, 50, 40}},
        {"narrower, same height", 120, 80, false, {0, 0, 41}, {0, 0, 80}, {0, 0, 41, 80}},
        {"reduced one way, enlarged the other", 90, 30, true, {0, 0, 35}, {0, 0, 71}, {0, 0, 35, 71}},
        // Sums of a column beyond 16 bits, of a row beyond 32.
        {"steeper than the window: wide sums", 700, 900, true, {0, 0, 3}, {0, 0, 1}, {0, 0, 3, 1}},
        {"steep palette", 300, 1000, false, {0, 0, 1}, {0, 0, 1}, {0, 0, 1, 1}},
        {"a large picture to one row", 9000, 2000, false, {0, 0, 4}, {0, 0, 1}, {0, 0, 4, 1}},
        {"to a size, threads", 1300, 900, false, {0, 0, 1000}, {0, 0, 700}, {0, 0, 1000, 700}},
    };
    unsigned seed = 1;
    ViewScaler scaler;  // one for all, as a widget keeps it: a smaller paint after a larger one
    for (const ScaleCase& c : cases) {
        DIBImage image;
        fillRandom(image, c.w, c.h, c.trueColor, seed++);
        ImageLock lock(image);
        RGBQuad table[256];
        image.GetColors(table);
        ASSERT_TRUE(scaler.scale(image, c.x.axis(c.w), c.y.axis(c.h), c.paint)) << c.what;
        const int left = std::max(c.x.origin, c.paint.left), top = std::max(c.y.origin, c.paint.top);
        const DeviceRect shown{left, top, std::min(c.x.origin + c.x.shown(c.w), c.paint.left + c.paint.width) - left,
                               std::min(c.y.origin + c.y.shown(c.h), c.paint.top + c.paint.height) - top};
        ASSERT_EQ(scaler.placed(), shown) << c.what;
        EXPECT_EQ(scaler.rowBytes(), std::size_t(shown.width) * 4) << c.what;
        int wrong = 0;
        for (int j = 0; j < shown.height; ++j)
            for (int i = 0; i < shown.width; ++i) {
                const std::uint32_t got = scaler.pixels()[std::size_t(j) * std::size_t(shown.width) + std::size_t(i)];
                const std::uint32_t expected = plainAverage(image, table, shown.left + i, shown.top + j, c.x, c.y);
                if (got != expected && wrong++ < 3)
                    ADD_FAILURE() << c.what << ": at " << shown.left + i << "," << shown.top + j << " got " << std::hex
                                  << got << " expected " << expected;
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST(ViewScaling, PixelsRunBlueGreenRedOpaqueInMemory) {
    DIBImage image;
    const RGBQuad color{30, 20, 10, 0};  // blue, green, red
    ASSERT_TRUE(image.CreateFilled(4, 4, false, &color, 1, 0));
    ViewScaler scaler;
    ASSERT_TRUE(scaler.scale(image, ScaleAxis::toSize(0, 4, 2), ScaleAxis::toSize(0, 4, 2), {0, 0, 2, 2}));
    EXPECT_EQ(scaler.pixels()[0], 0xff0a141eu);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(scaler.pixels());
    if constexpr (std::endian::native == std::endian::little) {
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{30, 20, 10, 255}));
    }
}

TEST(ViewScaling, NothingIsScaledOutsideThePictureOrForAnotherImage) {
    DIBImage image;
    fillRandom(image, 20, 10, true, 7);
    ViewScaler scaler;
    const ScaleAxis x = ScaleAxis::byZoom(5, 20, 0.5), y = ScaleAxis::byZoom(5, 10, 0.5);
    EXPECT_FALSE(scaler.scale(image, x, y, {15, 0, 10, 10}));  // right of the 10 x 5 picture
    EXPECT_FALSE(scaler.scale(image, x, y, {0, 0, 5, 100}));   // left of it
    EXPECT_FALSE(scaler.scale(image, x, y, {5, 5, 0, 0}));
    EXPECT_FALSE(scaler.scale(image, ScaleAxis::byZoom(0, 21, 0.5), y, {0, 0, 100, 100}));
    EXPECT_FALSE(scaler.scale(image, x, ScaleAxis::toSize(0, 10, 0), {0, 0, 100, 100}));
    EXPECT_TRUE(scaler.placed().isEmpty());
    DIBImage empty;
    EXPECT_FALSE(scaler.scale(empty, ScaleAxis::toSize(0, 0, 5), ScaleAxis::toSize(0, 0, 5), {0, 0, 5, 5}));
    // Only the part under the rectangle: the picture takes 5 to 14 each way.
    ASSERT_TRUE(scaler.scale(image, x, y, {0, 0, 12, 100}));
    EXPECT_EQ(scaler.placed(), (DeviceRect{5, 5, 7, 5}));
}

}  // namespace
