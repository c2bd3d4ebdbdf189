#include "ulvocom_functionstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <string>
#include <vector>

using ulvocom::FunctionString;
using ulvocom::Var;

namespace
{

// One expected entry: value, upper bound (NaN for the empty value) and text.
struct Row
{
    double value;
    double upper;
    const wchar_t* text;
};

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct TextCase
{
    const char* name;
    const wchar_t* text;
    std::vector<Row> rows;
    bool rangeBased;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c)
{
    return out << c.name;
}

const std::vector<Row> kOffOn = {{0, kNone, L"Off"}, {1, kNone, L"On"}};
const std::vector<Row> kLowHigh = {{0, 10, L"Low"}, {10, 20, L"High"}};

class FunctionStringText : public testing::TestWithParam<TextCase>
{
};

TEST_P(FunctionStringText, ReadsTheRowsOrNothing)
{
    const TextCase& c = GetParam();
    const ulvo::RCPtr<FunctionString> table = FunctionString::fromText(c.text);
    ASSERT_EQ(table->entries().size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i)
    {
        const FunctionString::Entry& entry = table->entries()[i];
        EXPECT_EQ(entry.a.type(), Var::kDouble) << i;
        EXPECT_EQ(entry.a.toDouble(), c.rows[i].value) << i;
        if (std::isnan(c.rows[i].upper))
            EXPECT_EQ(entry.b.type(), Var::kUndefined) << i;
        else
        {
            EXPECT_EQ(entry.b.type(), Var::kDouble) << i;
            EXPECT_EQ(entry.b.toDouble(), c.rows[i].upper) << i;
        }
        EXPECT_EQ(entry.text, ulvo::String(c.rows[i].text)) << i;
    }
    EXPECT_EQ(table->isRangeBased(), c.rangeBased);
    EXPECT_TRUE(table->errorText().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FunctionStringText,
    testing::Values(
        TextCase{"ValueTextHeader", L"Value\tText\n0\tOff\n1\tOn\n", kOffOn, false},
        TextCase{"MinMaxTextHeader", L"Min\tMax\tText\n0\t10\tLow\n10\t20\tHigh\n", kLowHigh, true},
        TextCase{"CrLfAndBlankLines", L"Min\tMax\tText\r\n\r\n0\t10\tLow\r\n\r\n10\t20\tHigh", kLowHigh,
                 true},
        TextCase{"CrOnly", L"Value\tText\r0\tOff\r\r1\tOn\r", kOffOn, false},
        TextCase{"LfBlankLines", L"\n\nValue\tText\n\n0\tOff\n\n\n1\tOn\n\n", kOffOn, false},
        TextCase{"Comma", L"3,7", {{3, 7, L""}}, false}, TextCase{"Space", L"3 7", {{3, 7, L""}}, false},
        TextCase{"Tab", L"3\t7", {{3, 7, L""}}, false},
        TextCase{"SeparatorRuns", L"3 ,\t 7\n", {{3, 7, L""}}, false},
        TextCase{"SpaceInTextSplitsIt", L"5\tHigh Temp", {{5, kNone, L"Temp"}}, true},
        TextCase{"LeadingNumberOfAField", L"12abc\tx", {{12, kNone, L"x"}}, false},
        TextCase{"Descending",
                 L"2\tTwo\n1\tOne\n-0.5\tLess",
                 {{-0.5, kNone, L"Less"}, {1, kNone, L"One"}, {2, kNone, L"Two"}},
                 false},
        TextCase{"FourHeaderLines", L"a\nb\nc\nd\n0\tOff\n1\tOn", kOffOn, false},
        TextCase{"FiveHeaderLines", L"a\nb\nc\nd\ne\n0\tOff\n1\tOn", {}, false},
        TextCase{"MinusBeforeDigitsIsAHeader", L"-1\tError\n0\tOff\n1\tOn", kOffOn, false},
        TextCase{"MinusAfterDigitsIsARow",
                 L"0\tOff\n-1\tError\n1\tOn",
                 {{-1, kNone, L"Error"}, {0, kNone, L"Off"}, {1, kNone, L"On"}},
                 false},
        TextCase{"BadLastWord", L"0\tOff\n1\tOn\nend", {}, false},
        TextCase{"BadLastSingleNumber", L"0\tOff\n1\tOn\n2", {}, false},
        TextCase{"BadFirstField", L"0\tOff\nx1\tOn", {}, false}, TextCase{"Empty", L"", {}, false},
        TextCase{"OnlyLineEnds", L"\r\n\r\n", {}, false},
        TextCase{"ExponentsAndSigns", L"1e3\t+2.5\n.5\t-1E-2x", {{0.5, -0.01, L""}, {1000, 2.5, L""}}, false},
        // An exponent mark without digits is no number to a stream, so neither is the field.
        TextCase{"DanglingExponent", L"1e\tOff", {}, false},
        TextCase{"FourthFieldIgnored", L"0 1 Low extra", {{0, 1, L"Low"}}, true},
        TextCase{"NonAsciiText", L"1\t\u00b0C \U0001F525", {{1, kNone, L"\U0001F525"}}, true}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(FunctionStringTextKnownHeader, ReadsEveryLineAfterTheHeaderAsARow)
{
    const auto table = FunctionString::fromText(L"Value\tText\r\n\r\n-2\tLow\n-1\tLess\n0\tZero\n", 1);
    ASSERT_EQ(table->entries().size(), 3u);
    EXPECT_EQ(table->entries()[0].a.toDouble(), -2);
    EXPECT_EQ(table->entries()[0].text, L"Low");
    EXPECT_TRUE(FunctionString::fromText(L"Value\tText\n-1\tLess\nbad\n", 1)->entries().empty());
    EXPECT_TRUE(FunctionString::fromText(L"Value\tText\n", 1)->entries().empty());
    EXPECT_TRUE(FunctionString::fromText(L"Min\tMax\tText\n-1\t2\tx", 1)->isRangeBased());
    // Cells: spaces belong to the text, and an empty text is a cell too.
    const auto cells = FunctionString::fromText(L"Value\tText\n1\tHigh  Temp \n2\t\n", 1);
    ASSERT_EQ(cells->entries().size(), 2u);
    EXPECT_EQ(cells->entries()[0].text, L"High  Temp ");
    EXPECT_EQ(cells->entries()[0].b.type(), Var::kUndefined);
    EXPECT_TRUE(cells->entries()[1].text.empty());
    EXPECT_FALSE(cells->isRangeBased());
}

std::wstring numberedRows(std::size_t count)
{
    std::wstring text = L"Value\tText\n";
    for (std::size_t i = 0; i < count; ++i)
        text += std::to_wstring(i) + L"\tT\n";
    return text;
}

TEST(FunctionStringTextLimits, LinesLongerThanTheReadersBlocksAndLineEndsAcrossThem)
{
    for (const std::size_t length : {65533u, 65534u, 65535u, 200000u})
    {
        const std::wstring text = L"0\t" + std::wstring(length, L'a') + L"\r\n1\tb\r\n";
        const auto table = FunctionString::fromText(text);
        ASSERT_EQ(table->entries().size(), 2u) << length;
        EXPECT_EQ(table->entries()[0].text.length(), length);
        EXPECT_EQ(table->entries()[1].text, L"b");
    }
}

TEST(FunctionStringTextLimits, ReadsUpToTheRowLimitAndRefusesMore)
{
    const auto most = FunctionString::fromText(numberedRows(FunctionString::kMaxTextRows));
    ASSERT_EQ(most->entries().size(), FunctionString::kMaxTextRows);
    EXPECT_EQ(most->entries().back().a.toDouble(), FunctionString::kMaxTextRows - 1.0);
    EXPECT_TRUE(FunctionString::fromText(numberedRows(FunctionString::kMaxTextRows + 1))->entries().empty());
}

} // namespace
