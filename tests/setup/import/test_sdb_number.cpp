// Plain decimals take a short path; every text must still read to the very double that a
// correctly rounding reader gives.
#include "sdb_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <random>
#include <string>

namespace
{

// The sign is taken off first and put back at the end, so "-." fails to parse and still gives
// -0.0. Otherwise from_chars reads the longest valid start: "1.2.3" gives 1.2.
double fromCharsReference(const std::string& text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const char* first = text.data() + (negative ? 1 : 0);
    double value = 0.0;
    if (std::from_chars(first, text.data() + text.size(), value, std::chars_format::general).ec !=
        std::errc())
        value = 0.0;
    return negative ? -value : value;
}

TEST(SdbNumber, PlainDecimalsReadAsCorrectlyRounded)
{
    // Results are compared as bits, because == would take -0.0 for 0.0 and let a lost sign pass.
    for (const std::string text :
         {"0", "-0", "1.", ".5", "0.1", "0.125", "-0.5", "8.66168", "65535", "123456789012345",
          "1234567890123456", "0.000000000000001", "0.0000000000000001", "999999999999999.9", "1.2.3", "-.",
          "4294967295.000001"})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(sdb::convertCReal(text)),
                  std::bit_cast<std::uint64_t>(fromCharsReference(text)))
            << text;
}

TEST(SdbNumber, RandomDecimalsAgreeWithFromChars)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i)
    {
        // Each side of the point gets 0 to 11 digits, so up to 22 in all, and the point may be
        // missing. Texts without any digit, such as "-" or ".", come up too and must read as a
        // signed zero.
        std::string text = random() % 4 == 0 ? "-" : "";
        for (auto digits = random() % 12; digits > 0; --digits)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 3 != 0)
            text += '.';
        for (auto digits = random() % 12; digits > 0; --digits)
            text += static_cast<char>('0' + random() % 10);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(sdb::convertCReal(text)),
                  std::bit_cast<std::uint64_t>(fromCharsReference(text)))
            << text;
    }
}

} // namespace
