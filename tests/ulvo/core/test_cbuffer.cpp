#include "ulvo_cbuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <numeric>
#include <string>
#include <vector>

namespace
{

using ByteBuffer = ulvo::cbuffer<unsigned char>;

void fill(ByteBuffer& buffer, std::size_t count)
{
    buffer.resize(count);
    std::iota(buffer.begin(), buffer.end(), static_cast<unsigned char>(0));
}

TEST(CbufferTest, ResizeAllocatesExactlyAndShrinkingKeepsTheFirstElements)
{
    ByteBuffer buffer;
    fill(buffer, 10);
    EXPECT_EQ(buffer.capacity(), 10u);
    const unsigned char* storage = buffer.data();
    buffer.resize(4);
    EXPECT_EQ(buffer.data(), storage);
    EXPECT_EQ(buffer.capacity(), 10u);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.end()),
              (std::vector<unsigned char>{0, 1, 2, 3}));
    buffer.resize(25); // beyond the capacity: new storage of exactly 25, contents undefined
    EXPECT_EQ(buffer.size(), 25u);
    EXPECT_EQ(buffer.capacity(), 25u);
    EXPECT_EQ(buffer.end(), buffer.data() + 25);
}

TEST(CbufferTest, ReserveIsExactAndKeepsTheElements)
{
    ByteBuffer buffer;
    fill(buffer, 5);
    buffer.reserve(3);
    EXPECT_EQ(buffer.capacity(), 5u);
    buffer.reserve(50);
    EXPECT_EQ(buffer.capacity(), 50u);
    EXPECT_EQ(buffer.size(), 5u);
    EXPECT_EQ(buffer[4], 4);
}

TEST(CbufferTest, AppendGrowsToTwiceTheCapacityOrTheNewCount)
{
    struct Case
    {
        std::size_t appended, capacity;
    };
    for (const Case& c : {Case{10, 200}, Case{100, 200}, Case{300, 400}})
    {
        ByteBuffer buffer;
        fill(buffer, 100);
        const std::vector<unsigned char> tail(c.appended, 0xAB);
        buffer.append(tail.data(), tail.data() + tail.size());
        EXPECT_EQ(buffer.size(), 100 + c.appended);
        EXPECT_EQ(buffer.capacity(), c.capacity) << c.appended;
        EXPECT_EQ(buffer[99], 99);
        EXPECT_EQ(buffer[100], 0xAB);
        EXPECT_EQ(buffer[buffer.size() - 1], 0xAB);
    }
}

TEST(CbufferTest, AppendOfAnEmptyOrReversedRangeDoesNothing)
{
    ByteBuffer buffer;
    const unsigned char bytes[] = {1, 2, 3};
    buffer.append(bytes, bytes);
    buffer.append(bytes + 3, bytes);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
}

TEST(CbufferTest, AppendOfItsOwnElementsSurvivesTheReallocation)
{
    ByteBuffer buffer;
    fill(buffer, 4);
    buffer.append(buffer.begin() + 1, buffer.end());
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.end()),
              (std::vector<unsigned char>{0, 1, 2, 3, 1, 2, 3}));
}

TEST(CbufferTest, FailedAllocationLeavesTheBufferAsItWas)
{
    ulvo::cbuffer<std::uint64_t> buffer;
    const std::uint64_t values[] = {7, 8, 9};
    buffer.append(values, values + 3);
    const std::uint64_t* storage = buffer.data();
    EXPECT_THROW(buffer.reserve(SIZE_MAX / sizeof(std::uint64_t) + 1), std::bad_alloc);
    EXPECT_THROW(buffer.resize(SIZE_MAX), std::bad_alloc);
    EXPECT_EQ(buffer.data(), storage);
    EXPECT_EQ(buffer.size(), 3u);
    EXPECT_EQ(buffer.capacity(), 3u);
    EXPECT_EQ(buffer[2], 9u);
}

TEST(CbufferTest, RecordsAreCopiedWhenAppendedAndKeptWhenReserved)
{
    ulvo::cbuffer<std::string> buffer;
    const std::string names[] = {"alpha", "beta", "gamma"};
    buffer.append(names, names + 2);
    buffer.append(names + 2, names + 3);
    buffer.reserve(20);
    EXPECT_EQ(std::vector<std::string>(buffer.begin(), buffer.end()),
              (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(names[0], "alpha");
}

} // namespace
