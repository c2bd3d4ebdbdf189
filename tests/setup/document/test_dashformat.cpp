#include "setup_dashformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ryn::testing
{
namespace
{

std::string dashText(std::string_view format, double value)
{
    const DashValueText text = formatDashValue(format, value);
    EXPECT_EQ(text.back(), '\0');
    return text.data();
}

constexpr double kHour = 3600000;
constexpr double kMinute = 60000;

double packedDate(unsigned year, unsigned month, unsigned day)
{
    return (year << 9) | (month << 5) | day;
}

TEST(DashFormat, FormatsTheDashsDirectives)
{
    struct Case
    {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"%02H:%02M", kHour + 2 * kMinute + 3000, "01:02"},
        {"%H:%M", 13 * kHour + 5 * kMinute, "13:05"},
        {"%h", 13 * kHour, "01"},
        {"%2H", 0, ""},
        {"%S", 61400, "01"},
        {"%S", 61500, "02"},
        {"%.1S", 61500, "01.5"},
        {"%Y-%m-%d", packedDate(2024, 3, 9), "2024-03-09"},
        {"%y", packedDate(2024, 3, 9), "24"},
        {"%1.2v", 3.14159, "3.14"},
        {"%3.2v", 3.14159, "  3.14"},
        {"%<3.2v|", 3.14159, "3.14  |"},
        {"%.2:8v", 3.14159, "    3.14"},
        {"%+v", 7, "+7"},
        {"%v", -7.5, "-8"},
        {"%v", 2.5, "3"},
        {"%05v", 42, "00042"},
        {"%+03H", 5 * kHour, "+005"},
        {"%10v", 12, "        12"},
        {"%.10v", 0.5, ".500000000"},
        {"%v", 0, ""},
        {"%.1v", 0.5, ".5"},
        {"%.1v", -0.5, ".5"},
        {"%.2v", 1.999, "1.100"},
        {"%q", 5, "ERR"},
        {"{%v}", 5, "5"},
        {"%{%}%%", 5, "{}%"},
        {"a%v", 5, "a5"},
        {"ab%", 5, "ab"},
        {"a%3#v b", 5, "a"},
        {"a%", 5, "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dashText(c.format, c.value), c.text) << c.format << " of " << c.value;
}

TEST(DashFormat, TextsEndAt63Characters)
{
    const std::string longText(100, 'x');
    EXPECT_EQ(dashText(longText, 0), std::string(63, 'x'));
    EXPECT_EQ(dashText(std::string(60, 'y') + "%v", 123456), std::string(60, 'y') + "123");
    EXPECT_EQ(dashText("%60v", 12345), std::string(55, ' ') + "12345");
    EXPECT_EQ(dashText(std::string_view("a\0b", 3), 5), "a");
}

TEST(DashFormat, ValuesOutsideTheIntegersShowErrOrSaturate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"%v", nan, "ERR"},
        {"[%v %H %S]", inf, "[ERR ERR ERR]"},
        {"%.2v", -inf, "ERR"},
        {"%%", nan, "%"},
        {"%v", 1e300, "9223372036854775807"},
        {"%v", -1e300, "-9223372036854775808"},
        {"%.2v", 1e300, "9223372036854775807.00"},
        {"%v", 9223372036854775808.0, "9223372036854775807"},
        {"%H", 1e300, "17"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dashText(c.format, c.value), c.text) << c.format << " of " << c.value;
}

TEST(DashFormat, DecimalsStopAtNineAndWidthsAt63)
{
    EXPECT_EQ(dashText("%.40v", 3.25), "3.250000000");
    EXPECT_EQ(dashText("%.99999999999v", 3.25), "3.250000000");
    EXPECT_EQ(dashText("%99999v", 5), std::string(62, ' ') + "5");
    // Digits past the 32-bit range would wrap round to a narrow field.
    EXPECT_EQ(dashText("%4294967297v", 5), std::string(62, ' ') + "5");
    EXPECT_EQ(dashText("%:99999v", 5), std::string(62, ' ') + "5");
    // An integer's text holds 32 characters, cut like the whole text.
    EXPECT_EQ(dashText("%099999H", kHour), std::string(32, '0'));
}

} // namespace
} // namespace ryn::testing
