#include "ulvo_pagematchedbuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PageMatchedBufferTest, BytesLieWhereTheyLieInTheFileAndFitInTheRoom)
{
    ulvo::PageMatchedBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    const std::pair<std::uint64_t, std::size_t> cases[] = {
        {0, 1}, {8, 65528}, {4095, 4097}, {4096 * 3 + 16, 200000}, {123456789, 10}};
    for (const auto& [offset, length] : cases)
    {
        std::uint8_t* at = buffer.place(offset, length);
        EXPECT_EQ(at, buffer.data());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % 4096, offset % 4096) << offset;
        // The whole room can be written (the address sanitiser sees any overrun).
        std::memset(at, 0xA5, length);
    }
}
