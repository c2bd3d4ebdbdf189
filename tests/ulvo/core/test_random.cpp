/*
 * Checks that fillRandom fills a whole range, using buffers that start as zeros so that untouched
 * bytes show up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <vector>

#include "ulvo_random.h"

namespace
{

bool allZero(const std::uint8_t* first, const std::uint8_t* last)
{
    return std::all_of(first, last, [](std::uint8_t b) { return b == 0; });
}

TEST(FillRandom, FillsEveryByteWithVaryingValues)
{
    std::vector<std::uint8_t> bytes(4096, 0);
    ulvo::fillRandom(bytes);
    std::bitset<256> seen;
    for (const std::uint8_t b : bytes)
        seen.set(b);
    // 4096 fair draws miss a given value with probability e^-16.
    EXPECT_GT(seen.count(), 250u);
    EXPECT_FALSE(allZero(bytes.data() + 4064, bytes.data() + 4096));
}

TEST(FillRandom, RangesBeyondOneKernelReadAreFilledToTheEnd)
{
    // The kernel hands out at most 32 MiB - 1 bytes per call.
    std::vector<std::uint8_t> bytes((32u << 20) + 4096, 0);
    ulvo::fillRandom(bytes);
    EXPECT_FALSE(allZero(bytes.data() + bytes.size() - 4096, bytes.data() + bytes.size()));
}

TEST(FillRandom, EmptyRangesWriteNothing)
{
    ulvo::fillRandom({});
    std::uint8_t sentinel[3] = {0, 0, 0};
    ulvo::fillRandom(std::span(sentinel + 1, 0));
    EXPECT_EQ(sentinel[1], 0);
}

} // namespace
