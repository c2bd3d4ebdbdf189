/*
 * Checks a 16-bit CRC with polynomial 0x1021 and start value 0xFFFF, high bit first, over memory,
 * in continued updates and over files. A bit-by-bit calculation supplies the expected values for
 * random data. The file tests also cover the two-byte trailer added to a file and the exceptions
 * for paths that cannot be read.
 */
#include "ulvo_crc16.h"
#include "ulvo_exception.h"

#include "codec_test_tools.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Bit by bit, straight from the definition, as an oracle for the table.
std::uint16_t bitwiseCrc(const std::string& bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (unsigned char byte : bytes)
    {
        for (int bit = 7; bit >= 0; --bit)
        {
            // The bit shifted out is compared with the incoming message bit, so no zero bits need
            // to be appended to the message. For '1' (0x31) the first step has top 1 and in 0:
            // 0xFFFE ^ 0x1021 = 0xEFDF.
            const bool top = (crc & 0x8000) != 0;
            const bool in = ((byte >> bit) & 1) != 0;
            crc = static_cast<std::uint16_t>(crc << 1);
            if (top != in)
                crc ^= 0x1021;
        }
    }
    return crc;
}

TEST(Crc16Test, CheckValueAndEmptyInput)
{
    EXPECT_EQ(ulvo::crc16("123456789", 9), 0x29B1);
    EXPECT_EQ(ulvo::crc16("", 0), 0xFFFF);
}

TEST(Crc16Test, MatchesTheBitwiseDefinitionInAnySplit)
{
    std::mt19937 random(5);
    for (int i = 0; i < 50; ++i)
    {
        std::string bytes(random() % 2000, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // A remainder by zero is undefined, so the empty string is handled apart. Otherwise the
        // cut is at most size - 1: the first part may be empty, the second may not.
        const std::uint32_t cut = size == 0 ? 0 : random() % size;
        EXPECT_EQ(ulvo::crc16(data, size), bitwiseCrc(bytes));
        // The CRC has no final inversion, so the result of the first part can be passed on as the
        // start value of the second.
        EXPECT_EQ(ulvo::crc16Update(data + cut, size - cut, ulvo::crc16(data, cut)), bitwiseCrc(bytes));
    }
}

TEST(Crc16Test, FilesAndTheAppendedTrailer)
{
    codectest::TempFolder folder;
    const std::string digits = folder / "digits.bin";
    codectest::writeFile(digits, "123456789");
    EXPECT_EQ(ulvo::crc16OfFile(digits), 0x29B1);
    ulvo::appendCrc16(digits);
    EXPECT_EQ(codectest::readFile(digits), "123456789\xB1\x29");
    // The CRC of data followed by its trailer, high byte first, would be 0; low byte first it is not.
    EXPECT_EQ(ulvo::crc16OfFile(digits), bitwiseCrc("123456789\xB1\x29"));

    const std::string empty = folder / "empty.bin";
    codectest::writeFile(empty, "");
    EXPECT_EQ(ulvo::crc16OfFile(empty), 0xFFFF);

    std::string large(200000, '\0');
    std::mt19937 random(8);
    for (char& c : large)
        c = static_cast<char>(random());
    const std::string big = folder / "big.bin";
    codectest::writeFile(big, large);
    EXPECT_EQ(ulvo::crc16OfFile(big), bitwiseCrc(large));
}

TEST(Crc16Test, UnreadableFilesThrowInsteadOfGivingTheEmptyCrc)
{
    codectest::TempFolder folder;
    const std::string missing = folder / "missing.bin";
    try
    {
        ulvo::crc16OfFile(missing);
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::WinApiException& e)
    {
        // 2 is the Win32 code for a file that is not found.
        EXPECT_EQ(e.code(), 2u);
        EXPECT_TRUE(e.message().StartsWith("Failed to open file '" + missing + "'"));
    }
    EXPECT_THROW(ulvo::crc16OfFile(folder / ""), ulvo::WinApiException) << "a folder cannot be read";
    EXPECT_THROW(ulvo::appendCrc16(missing), ulvo::WinApiException);
    EXPECT_FALSE(std::filesystem::exists(missing)) << "appending creates nothing";
}

} // namespace
