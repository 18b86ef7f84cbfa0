/*
 * Takes one block through a growth by one byte, a large growth and a shrink, then two refused
 * sizes, each step starting from what the last one left.
 */
#include <gtest/gtest.h>

#include "platform/block.h"

// Growing keeps the old bytes and zero-fills the new ones; shrinking keeps the front.
TEST(Block, ResizeKeepsContentAndZeroFillsGrowth) {
    Block b = Block::Allocate(40);
    ASSERT_TRUE(b);
    // The values run from 1 to 40, so a lost byte cannot pass for a zero-filled one.
    for (int i = 0; i < 40; ++i)
        b.data()[i] = std::uint8_t(i + 1);
    for (std::uint64_t size : {std::uint64_t(41), std::uint64_t(1) << 20, std::uint64_t(100)}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(b.Resize(size));
        ASSERT_EQ(b.size(), size);
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(b.data()[i], i + 1);
        for (std::uint64_t i = 40; i < size; ++i)
            ASSERT_EQ(b.data()[i], 0) << i;
    }
    EXPECT_FALSE(b.Resize(0));
    EXPECT_FALSE(b.Resize(std::uint64_t(1) << 41));
    EXPECT_EQ(b.size(), 100u) << "a refused resize leaves the block as it was";
}
