#pragma once
// Pixel helpers shared by the image tests: one pixel read, a picture painted from a
// pattern, the colours, indexes and bytes of an image.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/dibimage.h"
#include "core/image_lock.h"

// A colour table entry from (r, g, b); entries are stored blue first.
inline RGBQuad rgb(int r, int g, int b) { return RGBQuad{std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 0}; }

// The colour a pixel shows, whatever the depth.
inline RGBQuad colorAt(const DIBImage& image, int x, int y) {
    ImageLock lock(image);
    EXPECT_TRUE(lock);
    if (image.IsTrueColor()) {
        const std::uint8_t* p = image.RowPtr(y) + 3 * x;
        return RGBQuad{p[0], p[1], p[2], 0};
    }
    return image.ColorsPtr()[image.RowPtr(y)[x]];
}

// The index a palette pixel holds.
inline int indexAt(const DIBImage& image, int x, int y) {
    ImageLock lock(image);
    EXPECT_TRUE(lock);
    return image.RowPtr(y)[x];
}

// Writes colour(x, y) into every pixel of a true-colour image.
inline void paintTrueColor(DIBImage& image, const std::function<RGBQuad(int, int)>& color) {
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const RGBQuad c = color(x, y);
            std::uint8_t* p = image.RowPtr(y) + 3 * x;
            p[0] = c.blue, p[1] = c.green, p[2] = c.red;
        }
}

// The indexes of a palette image, stored row after stored row.
inline std::vector<std::uint8_t> indexesOf(const DIBImage& image) {
    std::vector<std::uint8_t> out;
    ImageLock lock(image);
    EXPECT_TRUE(lock);
    for (int s = 0; s < image.Height(); ++s) {
        const std::uint8_t* row = image.BitsPtr() + std::uint64_t(s) * image.RowBytes();
        out.insert(out.end(), row, row + image.Width());
    }
    return out;
}

inline std::vector<RGBQuad> colorsOf(const DIBImage& image) {
    std::vector<RGBQuad> colors(std::size_t(image.NumColors()));
    image.GetColors(colors.data());
    return colors;
}

// The whole block: header, colours and pixels.
inline std::vector<std::uint8_t> blockBytes(const DIBImage& image) {
    return std::vector<std::uint8_t>(image.Handle().data(), image.Handle().data() + image.Handle().size());
}
