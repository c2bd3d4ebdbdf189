/*
 * Checks the CRC-32 context on its known check value, on no input and against gzip for random data
 * given in two pieces. update returns the running value and result the finished one, which is its
 * complement.
 */
#include "ulvo_crc32.h"

#include "codec_test_tools.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using ulvo::hash::Crc32;

TEST(Crc32, CheckValue)
{
    Crc32 crc;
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
    codectest::TempFolder folder;
    const std::string file = folder / "data";
    codectest::writeFile(file, std::string(data.begin(), data.end()));
    ASSERT_EQ(codectest::run("gzip -k -n " + codectest::quoted(file)), 0);

    const std::string gz = codectest::readFile(file + ".gz");
    ASSERT_GE(gz.size(), 8u);
    const auto* trailer = reinterpret_cast<const unsigned char*>(gz.data() + gz.size() - 8);
    // The top byte is widened to unsigned 32 bits first; as an int, 0x80 or more shifted by 24
    // would not fit.
    const std::uint32_t expected =
        trailer[0] | trailer[1] << 8 | trailer[2] << 16 | std::uint32_t(trailer[3]) << 24;

    Crc32 crc;
    // The odd cut makes the second piece start at an odd offset.
    crc.update(data.data(), 12345);
    crc.update(data.data() + 12345, data.size() - 12345);
    EXPECT_EQ(crc.result(), expected);
}

} // namespace
