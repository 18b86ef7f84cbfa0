/*
 * Checks the bitmap class: row layout, palettes, filling, locking, undo, and turning, resizing and
 * flipping. Pixels are reached through pointers that hold while the image is locked, so tests lock
 * in a short scope, write or read, and release the lock before the next operation. RowPtr counts
 * rows from the top of the picture, while BitsPtr gives the bytes in stored order. Undo exchanges
 * the present image or colours with the kept ones, so a second call acts as redo.
 */
#include "core/dibimage.h"

#include <gtest/gtest.h>

#include "core/image_lock.h"
#include "core/uniform_palette.h"
#include "tests/unit/test_support.h"

namespace {

TEST(DIBImage, StrideOfSmallImages) {
    // Rows are padded to a multiple of four bytes: one true-colour pixel takes 3 and is stored in
    // 4, five palette pixels take 8, and four true-colour pixels fill 12 exactly.
    struct Case { int width; bool trueColor; std::uint64_t stride; } cases[] = {
        {1, true, 4}, {1, false, 4}, {3, true, 12}, {5, false, 8}, {4, true, 12},
    };
    for (const auto& c : cases) {
        DIBImage image;
        ASSERT_TRUE(image.Create(c.width, 2, c.trueColor, nullptr, 0, 0));
        EXPECT_EQ(image.RowBytes(), c.stride) << c.width;
        EXPECT_EQ(image.ImageBytes(), 2 * c.stride);
    }
}

TEST(DIBImage, NumColorsRule) {
    BitmapInfoHeader h{};
    h.biBitCount = 8;
    EXPECT_EQ(numColorsOf(h), 256);
    h.biBitCount = 1;
    EXPECT_EQ(numColorsOf(h), 2);
    h.biBitCount = 4;
    // A nonzero count replaces the full table size given by the bit depth. It is still 5 at 24
    // bits below, where the answer is 0 all the same.
    h.biClrUsed = 5;
    EXPECT_EQ(numColorsOf(h), 5);
    h.biBitCount = 24;
    EXPECT_EQ(numColorsOf(h), 0);
}

TEST(DIBImage, CreateWithoutColorsGivesUniformPalette) {
    DIBImage image;
    // No colours and a count of 0 ask for the built-in uniform palette of 256 entries.
    ASSERT_TRUE(image.Create(2, 2, false, nullptr, 0, 0));
    EXPECT_EQ(image.NumColors(), 256);
    RGBQuad expected[256];
    MakeUniformPalette(expected, 256);
    RGBQuad got[256];
    image.GetColors(got);
    EXPECT_EQ(0, std::memcmp(expected, got, sizeof got));
    EXPECT_EQ(image.PaletteHandle().size(), 256u);
}

TEST(DIBImage, FillRectIndexClipsAndLimitsIndex) {
    RGBQuad colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    DIBImage image;
    ASSERT_TRUE(image.Create(4, 3, false, colors, 4, 0));
    Rect r{2, 1, 10, 10};
    // Rectangles include their right and bottom edges. The call clips r in place, so the caller
    // gets back the part that was filled.
    image.FillRectIndex(r, 3);
    EXPECT_EQ(r, (Rect{2, 1, 3, 2}));
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        EXPECT_EQ(image.RowPtr(0)[2], 0);
        EXPECT_EQ(image.RowPtr(1)[2], 3);
        EXPECT_EQ(image.RowPtr(2)[3], 3);
        EXPECT_EQ(image.RowPtr(2)[1], 0);
    }

    Rect all{0, 0, 3, 2};
    image.FillRectIndex(all, 4);  // not below NumColors: written as 0
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        EXPECT_EQ(image.RowPtr(2)[3], 0);
    }

    Rect outside{10, 10, 12, 12};
    image.FillRectIndex(outside, 1);
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.RowPtr(y)[x], 0);
}

TEST(DIBImage, FillRectColorOnPaletteUsesNearestEntry) {
    RGBQuad colors[3] = {{0, 0, 0}, {0, 0, 200}, {0, 0, 200}};
    DIBImage image;
    ASSERT_TRUE(image.Create(2, 2, false, colors, 3, 0));
    Rect r{0, 0, 1, 1};
    // 190 is nearest to the 200 held by both entry 1 and entry 2.
    image.FillRectColor(r, packBgr(0, 0, 190));
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    EXPECT_EQ(image.RowPtr(0)[0], 1);  // duplicates: the lower index wins
}

TEST(DIBImage, TrueColorFillUsesBackgroundOrder) {
    DIBImage image;
    ASSERT_TRUE(image.Create(2, 1, true, nullptr, 0, 0));
    image.SetFillColor(packBgr(1, 2, 3));
    Rect r{0, 0, 1, 0};
    image.FillRect(r);
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    // The second pixel starts at byte 3, and its bytes follow the order of the packBgr arguments.
    EXPECT_EQ(image.RowPtr(0)[3], 1);
    EXPECT_EQ(image.RowPtr(0)[4], 2);
    EXPECT_EQ(image.RowPtr(0)[5], 3);
}

TEST(DIBImage, LockNesting) {
    DIBImage image;
    // An empty image has no block to lock.
    EXPECT_FALSE(image.Lock());
    ASSERT_TRUE(image.Create(1, 1, true, nullptr, 0, 0));
    ASSERT_TRUE(image.Lock());
    ASSERT_TRUE(image.Lock());
    // Locks are counted: the first of two releases leaves the pixel pointer valid, the second
    // makes it null.
    image.Unlock();
    EXPECT_TRUE(image.IsLocked());
    EXPECT_NE(image.BitsPtr(), nullptr);
    image.Unlock();
    EXPECT_FALSE(image.IsLocked());
    EXPECT_EQ(image.BitsPtr(), nullptr);
    // One release too many must not take the count below 0, or the next lock would not balance.
    image.Unlock();
    EXPECT_EQ(image.LockCount(), 0);
}

TEST(DIBImage, UndoToggleAndDisabledUndo) {
    DIBImage image;
    ASSERT_TRUE(image.Create(1, 1, true, nullptr, 0, 0));
    image.Undo();  // nothing to undo
    Block before = image.Duplicate();
    ASSERT_TRUE(image.Create(3, 3, true, nullptr, 0, 0));
    image.SetUndoImage(std::move(before));
    ASSERT_TRUE(image.HasUndo());
    // The 1 by 1 and 3 by 3 images change places here, and the next call changes them back.
    image.Undo();
    EXPECT_EQ(image.Width(), 1);
    image.Undo();
    EXPECT_EQ(image.Width(), 3);

    // Switching undo off drops the kept image, and an image offered later is not kept either.
    image.SetUndoEnabled(false);
    EXPECT_FALSE(image.HasUndo());
    image.SetUndoImage(image.Duplicate());
    EXPECT_FALSE(image.HasUndo());
    EXPECT_TRUE(image.UndoHandle().empty());
}

TEST(DIBImage, ColorUndoSwapsColorArea) {
    RGBQuad colors[2] = {{0, 0, 0}, {255, 255, 255}};
    DIBImage image;
    ASSERT_TRUE(image.Create(1, 1, false, colors, 2, 0));
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // The colour table is part of the locked block, so its pointer is read under the lock.
        // Only the colours are kept for undo, not the pixels.
        image.SaveColorsForUndo(reinterpret_cast<const std::uint8_t*>(image.ColorsPtr()));
    }
    RGBQuad changed[2] = {{9, 9, 9}, {8, 8, 8}};
    image.SetColors(changed);
    image.Undo();
    RGBQuad got[2];
    image.GetColors(got);
    EXPECT_EQ(got[1], colors[1]);
    image.Undo();
    image.GetColors(got);
    EXPECT_EQ(got[1], changed[1]);
}

TEST(DIBImage, TakeAndSetHandleMoveTheBlock) {
    DIBImage a, b;
    ASSERT_TRUE(a.Create(5, 4, true, nullptr, 0, 0));
    // Ownership passes from a to b, which leaves a empty.
    b.SetHandle(a.TakeHandle());
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 4);
}

TEST(Geometry, RotateThreeByTwoClockwise) {
    DIBImage image;
    ASSERT_TRUE(image.Create(3, 2, true, nullptr, 0, 0));
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // The first byte of each pixel records where it came from, so 12 means row 1, column 2.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.RowPtr(y)[3 * x] = std::uint8_t(10 * y + x);
    }
    ASSERT_TRUE(image.Rotate(true));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 3);
    // Two pixels take 6 bytes, padded to 8.
    EXPECT_EQ(image.RowBytes(), 8u);
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // The new top row is the old left column read upwards: (0,1) then (0,0).
        EXPECT_EQ(image.RowPtr(0)[0], 10);
        EXPECT_EQ(image.RowPtr(0)[3], 0);
        EXPECT_EQ(image.RowPtr(2)[0], 12);
    }
    // Three more quarter turns complete the circle and must restore each pixel.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(image.Rotate(true));
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.RowPtr(y)[3 * x], 10 * y + x);
}

TEST(Geometry, ResizeKeepsStoredColumnsAndRows) {
    RGBQuad colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)};
    DIBImage image;
    ASSERT_TRUE(image.Create(4, 4, false, colors, 256, 0));
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // Here s is a stored row. Four palette pixels need no padding, so each byte holds its own
        // offset.
        for (int s = 0; s < 4; ++s)
            for (int x = 0; x < 4; ++x)
                image.BitsPtr()[s * 4 + x] = std::uint8_t(s * 4 + x);
    }
    // Halving keeps stored columns and rows 0 and 2, so 0, 2, 8 and 10 remain. The two-pixel rows
    // are padded to 4 bytes, which puts the second row at offset 4.
    ASSERT_TRUE(image.Resize(2, 2));
    EXPECT_TRUE(image.HasUndo());
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        EXPECT_EQ(image.BitsPtr()[0], 0);
        EXPECT_EQ(image.BitsPtr()[1], 2);
        EXPECT_EQ(image.BitsPtr()[4], 8);
        EXPECT_EQ(image.BitsPtr()[5], 10);
    }
    // Enlarging repeats pixels and does not blend them: columns 0 and 1 both take 0, column 2
    // takes 2. Stored row 2 starts with 8.
    ASSERT_TRUE(image.Resize(4, 4));
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    EXPECT_EQ(image.BitsPtr()[0], 0);
    EXPECT_EQ(image.BitsPtr()[1], 0);
    EXPECT_EQ(image.BitsPtr()[2], 2);
    EXPECT_EQ(image.BitsPtr()[4 * 2], 8);
}

TEST(Geometry, FlipsTwiceRestore) {
    DIBImage image;
    ASSERT_TRUE(image.Create(3, 3, true, nullptr, 0, 0));
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        // The padding bytes are filled as well, and the comparisons below cover the whole block,
        // so flipping twice has to restore them too.
        for (std::uint64_t i = 0; i < image.ImageBytes(); ++i)
            image.BitsPtr()[i] = std::uint8_t(i * 7);
    }
    Block original = image.Duplicate();
    ASSERT_TRUE(image.FlipHorizontal());
    ASSERT_TRUE(image.FlipVertical());
    EXPECT_NE(0, std::memcmp(original.data(), image.Handle().data(), original.size()));
    ASSERT_TRUE(image.FlipHorizontal());
    ASSERT_TRUE(image.FlipVertical());
    EXPECT_EQ(0, std::memcmp(original.data(), image.Handle().data(), original.size()));
}

}  // namespace

namespace {
// Counter-clockwise on a palette image wider than one tile: the new top row is the old
// right column read from the top down.
TEST(Geometry, RotateCounterClockwiseAcrossTiles) {
    DIBImage image;
    // Neither 130 nor 70 is a multiple of four, so the rows are padded before and after the turn.
    ASSERT_TRUE(image.Create(130, 70, false, nullptr, 0, 0));
    {
        ImageLock lock(image);
        ASSERT_TRUE(lock);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x)
                image.RowPtr(y)[x] = std::uint8_t((x * 7 + y * 3) & 0xFF);
    }
    ASSERT_TRUE(image.Rotate(false));
    ASSERT_EQ(image.Width(), 70);
    ASSERT_EQ(image.Height(), 130);
    ImageLock lock(image);
    ASSERT_TRUE(lock);
    // The new pixel at xNew, yNew comes from old column 129 - yNew and old row xNew.
    for (int yNew = 0; yNew < 130; ++yNew)
        for (int xNew = 0; xNew < 70; ++xNew)
            ASSERT_EQ(image.RowPtr(yNew)[xNew], ((129 - yNew) * 7 + xNew * 3) & 0xFF) << xNew << "," << yNew;
}
}  // namespace
