/*
 * Checks the number and timestamp formatting of the simulated logger. Fixed tables pin down the
 * format language, including its odd cases, and the digits that a resolution allows. A third test
 * draws random formats and values, writes them to a scratch file and compares each result with
 * that of a Python script that rounds exact decimals.
 */
#include "python_oracle.h"
#include "scratch_folder.h"
#include "sim_valueformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace
{

using ryn::kps::FormatBuffer;

std::string formatWith(const char* format, double x)
{
    FormatBuffer out;
    ryn::kps::formatNumber(format, std::strlen(format), x, out);
    return out.text;
}

TEST(SimValueFormat, FormatLanguage)
{
    // Times are in milliseconds: 45296789 is 12 h, 34 min and 56.789 s. Dates are packed as day +
    // 32 * month + 512 * year. A '!' right after the '%' ends the output, while elsewhere it is
    // plain text. A '<' pads on the right for the minimum after ':' but not for a plain width. Too
    // large a width or precision is cut down, not refused.
    const struct
    {
        const char* format;
        double x;
        const char* text;
    } cases[] = {
        {"%.6v", 2.5, "2.500000"},
        {"%5.2v", 3.14159, "    3.14"},
        {"{%v}", 7, "7"},
        {"%02.3S", 5123, "05.123"},
        {"%H:%M:%02.3S", 45296789, "12:34:56.789"},
        {"%Y%m%d", 31 + 32 * 12 + 512 * 2026, "20261231"},
        {"%y", 512 * 2026, "26"},
        {"%h", 13 * 3600000.0, "01"},
        {"%v%%", 50, "50%"},
        {"%q", 1, "ERR"},
        {"a%v!b", 1, "a1!b"},
        {"a%!v", 1, "a"},
        {"%+05v", 42, "+0042"},
        {"%<:6v|", 42, "42    |"},
        {"%<6v|", 42, "    42|"},
        {"%:6v", -1.5, "    -2"},
        {"%.2v", -0.001, "0.00"},
        {"%.40v", 1, "1.000000000000000000000000000000"},
        {"%99v", 1, "                               1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatWith(c.format, c.x), c.text) << c.format << " of " << c.x;
    FormatBuffer trimmed;
    ryn::kps::formatDefaultReal(2.5, trimmed);
    EXPECT_STREQ(trimmed.text, "2.5");
    FormatBuffer whole;
    ryn::kps::formatDefaultReal(3, whole);
    EXPECT_STREQ(whole.text, "3");
}

TEST(SimValueFormat, TimestampsInResolutionDigits)
{
    // The resolution limits the decimals: 32768 allows four, so 32769 ticks, or 1.00003 s, print
    // as "1", and 7 allows none, so 3/7 prints as "0". Trailing zeros are dropped. A resolution of
    // 0 prints the bare ticks.
    const struct
    {
        std::uint64_t ticks;
        std::uint32_t resolution;
        const char* text;
    } cases[] = {
        {2500000, 1000000, "2.5"},
        {2000123, 1000000, "2.000123"},
        {49152, 32768, "1.5"},
        {32768 + 1, 32768, "1"},
        {7, 0, "7"},
        {1234, 1000, "1.234"},
        {10, 10, "1"},
        {15, 10, "1.5"},
        {3, 7, "0"},
    };
    for (const auto& c : cases)
    {
        FormatBuffer out;
        ryn::kps::formatTimestamp(c.ticks, c.resolution, out);
        EXPECT_STREQ(out.text, c.text) << c.ticks << " at " << c.resolution;
    }
}

// Random conversions against exact decimal rounding in Python.
TEST(SimValueFormat, RealsRoundLikeExactDecimals)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import decimal' >/dev/null 2>&1"), 0)
        << "no python3 (scripts/install-deps.sh installs it)";
    ulvo::testing::ScratchFolder folder;
    std::mt19937_64 random(61);
    std::ostringstream input;
    std::vector<std::string> ours;
    for (int i = 0; i < 400; ++i)
    {
        const bool left = random() % 4 == 0, plus = random() % 4 == 0, zero = random() % 3 == 0;
        const int width = static_cast<int>(random() % 12);
        const int precision = static_cast<int>(random() % 8);
        const int minimum = static_cast<int>(random() % 14);
        double x;
        // The kinds of value aim at rounding: binary fractions, thousandths close to a tie at
        // three decimals, full 53-bit mantissas, and negative eighths such as -0.125, an exact tie
        // at two decimals. The last kind can also give -0.0.
        switch (random() % 4)
        {
        case 0:
            x = std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 12));
            break;
        case 1:
            x = (static_cast<double>(random() % 2000000) - 1000000) / 1000.0 + 0.0005;
            break;
        case 2:
            x = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 40) - 60);
            break;
        default:
            x = -static_cast<double>(random() % 1000) / 8.0;
        }
        std::string format = "%";
        format += left ? "<" : "";
        format += plus ? "+" : "";
        if (width > 0)
            format += (zero ? "0" : "") + std::to_string(width);
        format += "." + std::to_string(precision);
        if (minimum > 0)
            format += ":" + std::to_string(minimum);
        format += "v";
        ours.push_back("[" + formatWith(format.c_str(), x) + "]");
        char hex[64];
        // Hexadecimal notation carries the double without loss, so both sides round the very same
        // value.
        std::snprintf(hex, sizeof hex, "%a", x);
        input << left << ' ' << plus << ' ' << (zero && width > 0) << ' ' << (width > 0 ? width : -1) << ' '
              << precision << ' ' << minimum << ' ' << hex << '\n';
    }
    // The temporary stream closes the file at the end of this statement, before the command reads
    // it.
    std::ofstream(folder / "in.txt") << input.str();
    const std::string command = "/usr/bin/python3 " +
                                ryn::testing::pythonFixturePath("kpd/format_oracle.py") + " < " +
                                (folder / "in.txt") + " > " + (folder / "out.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream oracle(folder / "out.txt");
    std::string line;
    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        ASSERT_TRUE(std::getline(oracle, line));
        EXPECT_EQ(ours[i], line) << "case " << i;
    }
}

} // namespace
