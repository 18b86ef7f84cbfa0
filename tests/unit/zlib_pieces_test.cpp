// Pieces compressed apart by libdeflate make one zlib stream that zlib reads back whole.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include <zlib.h>

#include "formats/zlib_pieces.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Noise (stored blocks), runs (long matches) and repeated text (dynamic blocks), so that the
// pieces end on every bit of a byte and in every kind of block.
Bytes mixedData() {
    Bytes data;
    std::uint32_t seed = 12345;
    for (int part = 0; part < 12; ++part) {
        for (int i = 0; i < 7000; ++i) {
            seed = seed * 1103515245u + 12345u;
            data.push_back(std::uint8_t(seed >> 24));
        }
        data.insert(data.end(), 3000 + part * 97, std::uint8_t(part));
        for (int i = 0; i < 400; ++i)
            for (const char* c = "the quick brown fox "; *c; ++c)
                data.push_back(std::uint8_t(*c + (i % 5)));
    }
    return data;
}

// The stream inflated by zlib, which checks the Adler-32; empty unless the stream ends exactly
// at its last byte.
Bytes inflateWhole(const Bytes& stream, std::size_t expected) {
    Bytes out(expected + 1);
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    return whole ? out : Bytes{};
}

TEST(ZlibPiecesTest, PiecesOfAnySizeJoinIntoOneStream) {
    const Bytes all = mixedData();
    // Tiny pieces over a short run of the data: each is a compression of its own.
    struct Case { std::size_t piece, bytes; } cases[] = {{1, 3000}, {13, 20000}, {1000, all.size()},
                                                          {40009, all.size()}, {all.size(), all.size()}};
    for (const Case& c : cases) {
        const Bytes data(all.begin(), all.begin() + long(c.bytes));
        const std::size_t piece = c.piece;
        ZlibPieces zlib(6, piece);
        ASSERT_TRUE(zlib.ready());
        Bytes stream;
        for (std::size_t at = 0; at < data.size(); at += piece) {
            const std::size_t size = std::min(piece, data.size() - at);
            ASSERT_TRUE(zlib.add(data.data() + at, size, at + size == data.size())) << piece;
            stream.insert(stream.end(), zlib.bytes(), zlib.bytes() + zlib.size());
        }
        EXPECT_EQ(inflateWhole(stream, data.size()), data) << "pieces of " << piece;
    }
}

}  // namespace
