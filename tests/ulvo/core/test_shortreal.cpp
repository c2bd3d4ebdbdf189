/*
 * Compares ulvo::toShortestChars with std::to_chars by text, over doubles picked by hand, a
 * regular grid and random ones. Two helpers turn a value into a string through one writer each,
 * and expectAsLibrary requires equal strings, so the standard library is the only source of
 * expected texts. Nothing here parses the text back.
 */
#include "ulvo_shortreal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace
{

std::string shortestOf(double value)
{
    // No terminator is written, so the returned end pointer gives the length. The longest shortest
    // form of a double, such as -1.7976931348623157e+308, has 24 characters and fits easily.
    char text[64];
    return std::string(text, ulvo::toShortestChars(text, text + sizeof text, value));
}

std::string libraryOf(double value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void expectAsLibrary(double value)
{
    // The library text is streamed as well, so that a failure inside the long loops names its
    // value.
    EXPECT_EQ(shortestOf(value), libraryOf(value)) << libraryOf(value);
}

} // namespace

// Short decimals take their own way; whichever way a value takes, the text must be the library's,
// in both forms it chooses between and at the bounds of the short way.
TEST(ShortestReal, WritesWhatToCharsWrites)
{
    // 9007199254740993.0 is 2^53 + 1, which a double cannot hold; it rounds to 9007199254740992
    // before either writer sees it.
    for (const double value : {0.25,
                               0.5,
                               0.125,
                               0.75,
                               1.0,
                               10.0,
                               100.0,
                               1000.0,
                               1e4,
                               1e5,
                               1e6,
                               123456.0,
                               1200000.0,
                               0.001,
                               0.0015,
                               0.01,
                               0.1,
                               0.3,
                               2.675,
                               1250.5,
                               999.999,
                               1e14,
                               99999999999999.9,
                               999999999999999.0,
                               1e15,
                               1e15 + 2,
                               1e16,
                               9007199254740993.0,
                               0.0009999,
                               0.000999,
                               1e-3,
                               5e-324,
                               0.0,
                               -0.0,
                               -0.25,
                               -100000.0,
                               -0.001,
                               3.141592653589793,
                               1.0 / 3.0,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()})
        expectAsLibrary(value);
    // Every count of whole thousandths over several magnitudes, and their negatives.
    for (std::int64_t scale = 1; scale <= 1'000'000'000'000; scale *= 1000)
        for (std::int64_t thousandths = 0; thousandths < 3000; ++thousandths)
        {
            // The largest product is 2999 * 10^12, below 2^53, so the conversion is exact and the
            // division alone rounds. With thousandths at 0 the negated call below covers -0.0.
            const double value = static_cast<double>(thousandths * scale) / 1000.0;
            expectAsLibrary(value);
            expectAsLibrary(-value);
        }
    std::mt19937_64 random(45);
    // At most 15 digits are drawn, then the point moves left by up to six places: 123456 with 3
    // decimals gives 123.456.
    std::uniform_int_distribution<std::int64_t> digits(1, 999'999'999'999'999);
    std::uniform_int_distribution<int> decimals(0, 6);
    for (int i = 0; i < 200'000; ++i)
    {
        expectAsLibrary(static_cast<double>(digits(random)) / std::pow(10.0, decimals(random)));
        // Raw bit patterns reach subnormals, infinities and extreme exponents that the decimal
        // draw above cannot produce.
        std::uint64_t bits = random();
        double any = 0;
        static_assert(sizeof bits == sizeof any);
        std::memcpy(&any, &bits, sizeof any);
        // NaN patterns are skipped, so this test fixes no text for them.
        if (!std::isnan(any))
            expectAsLibrary(any);
    }
}
