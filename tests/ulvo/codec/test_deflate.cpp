/*
 * Compresses whole buffers and unpacks them with zlib itself, to show that the result is a zlib
 * stream that replaces what the buffer held before.
 */
#include "ulvo_deflate.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

Bytes inflateAll(const ulvo::cbuffer<unsigned char>& packed, std::size_t size)
{
    // The spare byte keeps the destination non-empty for empty input and lets output that is one
    // byte too long show up as a wrong length.
    Bytes out(size + 1);
    uLongf length = out.size();
    EXPECT_EQ(uncompress(out.data(), &length, packed.data(), packed.size()), Z_OK);
    out.resize(length);
    return out;
}

TEST(DeflateTest, WholeBuffersRoundTripThroughZlib)
{
    std::mt19937 random(3);
    Bytes noise(300000);
    for (auto& b : noise)
        b = static_cast<unsigned char>(random());
    Bytes text;
    while (text.size() < 1000000)
        for (char c : std::string("channel speed rpm gear\n"))
            text.push_back(static_cast<unsigned char>(c));
    for (const Bytes& input : {Bytes{}, Bytes{'a'}, noise, text})
    {
        ulvo::cbuffer<unsigned char> packed;
        ASSERT_TRUE(ulvo::deflateToBuffer(input.data(), static_cast<int>(input.size()), packed));
        ASSERT_GE(packed.size(), 2u);
        // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x78DA =
        // 30938 = 31 * 998.
        EXPECT_EQ(packed[0], 0x78);
        EXPECT_EQ(packed[1], 0xDA) << "zlib header of level 9";
        EXPECT_EQ(inflateAll(packed, input.size()), input);
    }
}

TEST(DeflateTest, ReplacesThePreviousContents)
{
    ulvo::cbuffer<unsigned char> packed;
    const Bytes big(500000, 7);
    ASSERT_TRUE(ulvo::deflateToBuffer(big.data(), static_cast<int>(big.size()), packed));
    const unsigned char one = 'x';
    ASSERT_TRUE(ulvo::deflateToBuffer(&one, 1, packed));
    EXPECT_EQ(inflateAll(packed, 1), Bytes{'x'});
}

TEST(DeflateTest, NegativeSizeIsRefused)
{
    ulvo::cbuffer<unsigned char> packed;
    const unsigned char data[4] = {};
    // The size is a signed int, so a negative one can be passed; it gives false and an empty
    // buffer.
    EXPECT_FALSE(ulvo::deflateToBuffer(data, -1, packed));
    EXPECT_EQ(packed.size(), 0u);
}

} // namespace
