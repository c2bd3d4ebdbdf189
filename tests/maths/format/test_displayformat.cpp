/*
 * Checks that a format text turns a typed value into the expected display string, and that a
 * malformed text reports its first fault by column. Both tests walk a table of cases: one compares
 * formatted results for numbers, hexadecimal, binary, times and fixed labels, the other compares
 * error messages. Values that a format cannot represent, and texts that cannot be parsed, fall
 * back to a general number form instead of failing.
 */
#include "maths_displayformat.h"
#include "ulvo_string.h"
#include "ulvocom_var.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{

struct DisplayFormatCase
{
    std::string format;
    ulvocom::Var value;
    std::string text;
};

// Packs the fields into one 64-bit value, the first argument in the lowest byte. For 14:05:09 that
// is 5 | 14 << 8 | 9 << 24 = 0x09000E05. Each argument must lie in 0 to 255, or its upper bits
// would run into the neighbouring fields.
ulvocom::Var displayTimeBytes(int minutes, int hours, int hundredths, int seconds, int day = 0, int month = 0,
                              int year = 0, int third = 0)
{
    // Widened before the shift below, because shifting a 32-bit int by up to 56 places would be
    // undefined.
    const std::uint64_t bytes[] = {std::uint64_t(minutes), std::uint64_t(hours), std::uint64_t(hundredths),
                                   std::uint64_t(seconds), std::uint64_t(day),   std::uint64_t(month),
                                   std::uint64_t(year),    std::uint64_t(third)};
    std::uint64_t payload = 0;
    for (int i = 0; i < 8; ++i)
        payload |= bytes[i] << (8 * i);
    return ulvocom::Var(payload, ulvocom::Var::kU64);
}

TEST(DisplayFormat, FormatsValuesAsTheTextSays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A 0 or 5 among the placeholders sets a rounding step: "##0" rounds 1234 to 1230, "0##"
    // rounds 123456 to whole thousands, and "#.5" takes 2.3 to 2.5 but 2.2 to 2.0. Halves go away
    // from zero, so -1235 becomes -1240. Nines pad with zeros, and a leading '-' shows the plus
    // sign too. In times, "h" shows hours 0 and 12 both as 12, and "FFF" joins hundredths 47 and
    // third digit 3 to .473.
    const std::vector<DisplayFormatCase> cases = {
        {"", ulvocom::Var::fromDouble(2.5), "3.0"},
        {"###.##", ulvocom::Var::fromDouble(3.14159), "3.14"},
        {"###.##", ulvocom::Var::fromDouble(-2.5), "-2.50"},
        {"###.##", ulvocom::Var::fromDouble(-0.25), "-0.25"},
        {"-##.#", ulvocom::Var::fromDouble(2.0), "+2.0"},
        {"99.9", ulvocom::Var::fromDouble(5.25), "05.3"},
        {"##0", ulvocom::Var::fromSigned(1234), "1230"},
        {"##0", ulvocom::Var::fromSigned(-1235), "-1240"},
        {"##5", ulvocom::Var::fromSigned(1237), "1235"},
        {"#.5", ulvocom::Var::fromDouble(2.3), "2.5"},
        {"#.5", ulvocom::Var::fromDouble(2.2), "2.0"},
        {"###", ulvocom::Var::fromFloat(12.3f), "12.0"},
        {"0##", ulvocom::Var::fromSigned(123456), "123000"},
        {"999", ulvocom::Var::fromSigned(7), "007"},
        {"-#", ulvocom::Var::fromSigned(0), "+0"},
        // 64-bit edges: no value wraps into a wrong sign or digits
        {"#", ulvocom::Var::fromSigned(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {"#", ulvocom::Var::fromUnsigned(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {"#", ulvocom::Var::fromSigned(std::numeric_limits<std::int32_t>::min(), ulvocom::Var::kI32),
         "-2147483648"},
        {"#.#", ulvocom::Var::fromDouble(3e9), "3000000000.0"},
        {"#.#", ulvocom::Var::fromDouble(1e300), "1e+300"},
        {"#.#", ulvocom::Var::fromDouble(nan), "nan"},
        {"##0", ulvocom::Var::fromDouble(-1e19), "-1e+19"},
        // hexadecimal and binary
        {"X", ulvocom::Var::fromUnsigned(255), "0xff"},
        {"x#", ulvocom::Var::fromSigned(-1, ulvocom::Var::kI8), "0xffffffffffffffff"},
        {"X", ulvocom::Var::fromDouble(1.5e19), "0xd02ab486cedc0000"},
        {"X", ulvocom::Var::fromDouble(-1.0), "-1"},
        {"X", ulvocom::Var::fromDouble(1e20), "1e+20"},
        {"B", ulvocom::Var::fromUnsigned(5, ulvocom::Var::kU8), "00000101"},
        {"b", ulvocom::Var::fromDouble(nan), "nan"},
        // times, dates and labels
        {"HMS", displayTimeBytes(5, 14, 0, 9), "14: 5: 9"},
        {"hM", displayTimeBytes(7, 0, 0, 0), "12: 7"},
        {"hM", displayTimeBytes(7, 12, 0, 0), "12: 7"},
        {"hM", displayTimeBytes(7, 13, 0, 0), " 1: 7"},
        {"MSFFF", displayTimeBytes(1, 0, 47, 2, 0, 0, 0, 3), " 1: 2.473"},
        {"Y", displayTimeBytes(0, 0, 0, 0, 3, 4, 26), "03-04-26"},
        {"HZ", displayTimeBytes(30, 9, 0, 0, 25, 12, 26), " 9:30 25 Dec 26"},
        {"Z", displayTimeBytes(0, 0, 0, 0, 1, 13, 0), "01 ??? 00"},
        {"VF", ulvocom::Var::fromDouble(1.0), "FRAM OK"},
        {"VV", ulvocom::Var::fromDouble(1.0), "Version x.xx"},
        {"vp", ulvocom::Var::fromDouble(1.0), "CPU: 132, BUS: 396 MHz"},
        // invalid texts show the general form
        {"Q", ulvocom::Var::fromDouble(1234567.891), "1234568"},
    };
    for (const DisplayFormatCase& test : cases)
        EXPECT_EQ(ryn::DisplayFormat(test.format).formatVar(test.value), test.text) << test.format;
}

TEST(DisplayFormat, NamesTheColumnAndTheFaultOfAnUnreadableText)
{
    // Columns count from 1 and name the character that cannot be accepted, not the earlier one it
    // conflicts with: in "#0.#" the 0 at column 2 sets the rounding, but the error points at the
    // '.' in column 3.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"#0.#", "Error at column 3: Rounding mode already specified before '.'."},
        {"#..", "Error at column 3: '.': floating point already specified earlier in the format text."},
        {"#.0", "Error at column 3: '0': floating point already specified earlier in the format text."},
        {"05", "Error at column 2: Rounding mode already specified before '5'."},
        {"Q", "Error at column 1: Unexpected character 'Q'."},
        {"A", "Error at column 1: Unexpected character 'A'."},
        {"#-", "Error at column 2: '-' may only be placed at the start of the format text."},
        {"#X", "Error at column 2: 'X' may only be placed at the start of the format text."},
    };
    for (const auto& [format, error] : cases)
    {
        const ryn::DisplayFormat parsed(format);
        EXPECT_FALSE(parsed.valid()) << format;
        EXPECT_EQ(ulvo::toUtf8(parsed.errorText()), error) << format;
    }
    // An empty text is valid, so the "3.0" expected for it above is its own format and not the
    // fallback for a bad text.
    EXPECT_TRUE(ryn::DisplayFormat("").valid());
}

} // namespace
