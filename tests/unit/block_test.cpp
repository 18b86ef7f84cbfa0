#include <gtest/gtest.h>

#include <cstring>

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

// A worker's freed large block comes back for the next one of about its size, zeroed as a
// fresh one is; a much smaller request, or one after the worker ends, gets a block of its own.
TEST(Block, ReuseHandsBackLargeBlocksZeroed) {
    constexpr std::uint64_t kLarge = std::uint64_t(3) << 20;
    std::uint8_t* first = nullptr;
    {
        ScopedBlockReuse reuse;
        Block a = Block::Allocate(kLarge);
        ASSERT_TRUE(a);
        first = a.data();
        std::memset(a.data(), 0xAB, kLarge);
        a.Free();
        Block b = Block::Allocate(kLarge - 4096);
        ASSERT_TRUE(b);
        EXPECT_EQ(b.data(), first) << "the freed block was not handed out again";
        EXPECT_EQ(b.size(), kLarge - 4096);
        for (std::uint64_t i = 0; i < b.size(); i += 997)
            ASSERT_EQ(b.data()[i], 0) << i;
        EXPECT_EQ(b.data()[b.size() - 1], 0);
        b.Free();
        Block small = Block::Allocate(kLarge / 3);
        EXPECT_NE(small.data(), first) << "a block three times too large was handed out";
        // Growing through Resize frees the old block into the keep as well.
        ASSERT_TRUE(small.Resize(kLarge * 2));
        Block again = Block::Allocate(kLarge);
        ASSERT_TRUE(again);
        for (std::uint64_t i = 0; i < again.size(); i += 997)
            ASSERT_EQ(again.data()[i], 0) << i;
    }
}
