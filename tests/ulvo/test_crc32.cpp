/*
 * Checks Crc32 against a known value, empty input and the checksum that the gzip command computes
 * for the same bytes.
 */
#include "ulvo_crc32.h"

#include "tool_oracle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <vector>

namespace
{

using ulvo::hash::Crc32;

TEST(Crc32, CheckValue)
{
    Crc32 crc;
    // update() returns the running value, which is the complement of what result() gives.
    EXPECT_EQ(crc.update("123456789", 9), ~0xCBF43926u);
    EXPECT_EQ(crc.result(), 0xCBF43926u);
}

TEST(Crc32, NoBytesGiveZero)
{
    Crc32 crc;
    crc.update(nullptr, 0);
    EXPECT_EQ(crc.result(), 0u);
}

// gzip stores the CRC-32 of its input, little-endian, in the trailer's first four bytes.
TEST(Crc32, MatchesTheGzipTrailer)
{
    std::mt19937 engine(7);
    std::vector<std::uint8_t> data(100000);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(engine());
    rytest::TempFolder folder;
    const auto file = folder.write("data", data.data(), data.size());
    rytest::runCommand("gzip -k -n " + rytest::quoted(file));

    std::ifstream gz(file.string() + ".gz", std::ios::binary | std::ios::ate);
    // The trailer is eight bytes: the CRC, then the input length.
    gz.seekg(-8, std::ios::end);
    unsigned char trailer[4];
    gz.read(reinterpret_cast<char*>(trailer), 4);
    const std::uint32_t expected =
        trailer[0] | trailer[1] << 8 | trailer[2] << 16 | std::uint32_t(trailer[3]) << 24;

    Crc32 crc;
    // Feeding the data in two uneven pieces shows that the state carries over between calls.
    crc.update(data.data(), 12345);
    crc.update(data.data() + 12345, data.size() - 12345);
    EXPECT_EQ(crc.result(), expected);
}

} // namespace
