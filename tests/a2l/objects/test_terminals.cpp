#include "a2l_errors.h"
#include "a2l_model_text.h"
#include "a2l_terminal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace
{

struct TermTestIntegerCase
{
    std::string text;
    std::int64_t value;
    std::vector<std::int32_t> codes;
};

// Reads the text into a new Integer<T>: its value and the codes reported.
template<class T>
void expectTermTestIntegers(const std::vector<TermTestIntegerCase>& cases)
{
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text + " next");
        A2L::Integer<T> number(nullptr);
        model.parse(number);
        EXPECT_EQ(static_cast<std::int64_t>(number.value), c.value) << c.text;
        EXPECT_EQ(model.codes(), c.codes) << c.text;
    }
}

template<class T>
std::string termTestNewText(T value, A2L::Symbol format = A2L::Symbol::decimal)
{
    A2L::Float<T> number(nullptr);
    number.value = value;
    number.format = static_cast<std::int32_t>(format);
    ulvo::testing::A2lModelText model;
    return model.write(number);
}

} // namespace

TEST(A2lTerminals, IntegersAreReadAndRangeChecked)
{
    expectTermTestIntegers<unsigned short>({{"0x1F", 31, {}}, {"65535", 65535, {}}, {"65536", 0, {4003}}});
    expectTermTestIntegers<unsigned int>({{"-1", 0, {4003}}, {"0xFFFFFFFF", 4294967295, {}}});
    expectTermTestIntegers<int>(
        {{"-1", -1, {}}, {"0x80000000", 0, {4003}}, {"-0x10", 0, {}}, {"x", 0, {1001}}});
    expectTermTestIntegers<signed char>({{"255", 0, {4003}}, {"0x7F", 127, {}}, {"0xFF", 0, {4003}}});
    expectTermTestIntegers<std::int64_t>(
        {{"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), {}},
         {"99999999999999999999", std::numeric_limits<std::int64_t>::max(), {}}});
    expectTermTestIntegers<std::uint64_t>(
        {{"-1", -1, {}}, {"0xFFFFFFFFFFFFFFFF", -1, {}}, {"12abc", 12, {}}});

    ulvo::testing::A2lModelText model("-1 next");
    A2L::Integer<unsigned int> number(nullptr);
    model.parse(number);
    EXPECT_EQ(model.diagnostics()[0].message, "symbol: whitespace, value:  ");
}

TEST(A2lTerminals, IntegersKeepTheirTextUntilChanged)
{
    const struct
    {
        std::string text;
        std::int64_t newValue; // -99: unchanged
        std::string written;
    } cases[] = {
        {"0x1F", -99, "0x1F"}, {"0x1F", 32, "0x0020"}, {"007", -99, "007"},
        {"007", 8, "8"},       {"-1", -99, "-1"},      {"-1", 5, "5"}, // out of range stays until changed
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        A2L::Integer<unsigned short> number(nullptr);
        model.parse(number);
        if (c.newValue != -99)
            number.value = static_cast<unsigned short>(c.newValue);
        EXPECT_EQ(model.write(number), c.written) << c.text;
    }

    // A token given other text after the read is compared by that text, not by the value read.
    ulvo::testing::A2lModelText edited("5 2.5");
    A2L::Integer<unsigned short> integer(nullptr);
    A2L::Float<double> real(nullptr);
    edited.parse(integer);
    A2L::Context context(edited.document());
    context.cursor = integer.firstToken->next();
    real.parse(context);
    integer.firstToken->setText("6");
    real.firstToken->setText("7.5");
    EXPECT_EQ(edited.write(integer), "5 7.5");
    EXPECT_EQ(edited.write(real), "5 2.5");

    A2L::Integer<short> negative(nullptr);
    negative.value = -1;
    negative.format = static_cast<std::int32_t>(A2L::Symbol::hex);
    EXPECT_EQ(negative.numberText(), "0xFFFF");
    A2L::Integer<std::uint64_t> wide(nullptr);
    wide.value = 10;
    wide.format = static_cast<std::int32_t>(A2L::Symbol::hex);
    EXPECT_EQ(wide.numberText(), "0x000000000000000A");
}

TEST(A2lTerminals, RealsAreReadFromDecimalAndHexadecimalText)
{
    const struct
    {
        std::string text;
        double value;
        std::vector<std::int32_t> codes;
    } cases[] = {
        {"1.50", 1.5, {}},
        {"-1.5e-3", -0.0015, {}},
        {"1e999", HUGE_VAL, {}},
        {"-1e-999", -0.0, {}},
        {"0X10", 16, {}},
        {"-", 0, {}},
        {"0x1000000", 16777216, {}},
        {"0x1000001", 16777216, {4002}},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        A2L::Float<float> number(nullptr);
        model.parse(number);
        EXPECT_EQ(number.value, static_cast<float>(c.value)) << c.text;
        EXPECT_EQ(model.codes(), c.codes) << c.text;
    }
    ulvo::testing::A2lModelText exact("0x20000000000001");
    A2L::Float<double> wide(nullptr);
    exact.parse(wide);
    EXPECT_EQ(exact.codes(), std::vector<std::int32_t>{4002});
}

// Numbers in their common forms take a short path; each must read as the C library reads it.
TEST(A2lTerminals, RandomNumberTextsReadAsTheCLibraryReadsThem)
{
    std::mt19937_64 random(11);
    const auto digits = [&](std::string& text, int most, const char* alphabet, int size)
    {
        for (auto count = random() % static_cast<unsigned>(most); count > 0; --count)
            text += alphabet[random() % static_cast<unsigned>(size)];
    };
    for (int i = 0; i < 4000; ++i)
    {
        std::string real = random() % 4 == 0 ? "-" : "";
        digits(real, 18, "0123456789", 10);
        if (random() % 2)
            real += '.';
        digits(real, 8, "0123456789", 10);
        if (random() % 3 == 0)
        {
            real += random() % 2 ? "e" : "E-";
            digits(real, 4, "0123456789", 10);
        }
        ulvo::testing::A2lModelText model(real + " next");
        A2L::Float<double> number(nullptr);
        model.parse(number);
        if (model.codes().empty())
        {
            ASSERT_EQ(number.value, std::strtod(real.c_str(), nullptr)) << real;
        }

        std::string integer = random() % 2 ? "0x" : "";
        digits(integer, 21, integer.empty() ? "0123456789" : "0123456789abcdefABCDEF",
               integer.empty() ? 10 : 22);
        ulvo::testing::A2lModelText integers(integer + " next");
        A2L::Integer<std::uint64_t> wide(nullptr);
        integers.parse(wide);
        if (integers.codes().empty())
        {
            ASSERT_EQ(wide.value,
                      std::strtoull(integer.c_str(), nullptr, integer.starts_with("0x") ? 16 : 10))
                << integer;
        }
    }
}

TEST(A2lTerminals, RealsAreWrittenAsTheShortestTextThatReadsBack)
{
    const struct
    {
        double value;
        A2L::Symbol format;
        std::string text;
    } cases[] = {
        {0.1, A2L::Symbol::decimal, "0.1"},
        {1234567.891, A2L::Symbol::decimal, "1234567.891"},
        {1234567, A2L::Symbol::decimal, "1234567"},
        {100000, A2L::Symbol::decimal, "100000"},
        {1e6, A2L::Symbol::decimal, "1e+06"},
        {0.00001, A2L::Symbol::decimal, "1e-05"},
        {0.0001, A2L::Symbol::decimal, "0.0001"},
        {-2.5, A2L::Symbol::decimal, "-2.5"},
        {1.0 / 3, A2L::Symbol::decimal, "0.3333333333333333"},
        {5e-324, A2L::Symbol::decimal, "4.94066e-324"},
        {0, A2L::Symbol::decimal, "0"},
        {255.7, A2L::Symbol::hex, "0x00000000000000FF"},
        {-1, A2L::Symbol::hex, "0x0000000000000000"},
        {1e30, A2L::Symbol::hex, "0xFFFFFFFFFFFFFFFF"},
        {0x1p63, A2L::Symbol::hex, "0x8000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(termTestNewText(c.value, c.format), c.text) << c.value;
    EXPECT_EQ(termTestNewText(0.1f), "0.1");
    EXPECT_EQ(termTestNewText(16777217.0f), "16777216");
    EXPECT_EQ(termTestNewText(-1.0f, A2L::Symbol::hex), "0xFFFFFFFF");
    EXPECT_EQ(termTestNewText(1e30f, A2L::Symbol::hex), "0xFFFFFFFF");
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    {
        EXPECT_THROW(termTestNewText(bad), A2L::InternalError);
        EXPECT_THROW(termTestNewText(bad, A2L::Symbol::hex), A2L::InternalError);
        EXPECT_THROW(termTestNewText(static_cast<float>(bad)), A2L::InternalError);
    }

    // Any finite value reads back exactly from its text.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        const std::string text = termTestNewText(value);
        ulvo::testing::A2lModelText model(text);
        A2L::Float<double> back(nullptr);
        model.parse(back);
        ASSERT_EQ(back.value, value) << text;
    }
}

TEST(A2lTerminals, RealsKeepTheirTextUntilChanged)
{
    ulvo::testing::A2lModelText model("1.50 /* c */ -nan 0x10");
    A2L::Float<double> first(nullptr);
    A2L::Float<double> undefined(nullptr);
    A2L::Float<double> hex(nullptr);
    A2L::Context context(model.document());
    first.parse(context);
    undefined.parse(context);
    hex.parse(context);
    A2L::Context writer = A2L::Context::forWriting(model.document());
    first.write(writer);
    undefined.write(writer);
    hex.write(writer);
    EXPECT_EQ(model.document().render(), "1.50 /* c */ -nan 0x10");

    first.value = 2.5;
    hex.value = 17;
    writer = A2L::Context::forWriting(model.document());
    first.write(writer);
    undefined.write(writer);
    hex.write(writer);
    EXPECT_EQ(model.document().render(), "2.5 /* c */ -nan 0x0000000000000011");
}

TEST(A2lTerminals, StringsAndIdentifiersKeepTheirTokens)
{
    ulvo::testing::A2lModelText model("NAME \"a\\tb\"");
    A2L::Identifier name(nullptr);
    A2L::String comment(nullptr);
    A2L::Context context(model.document());
    name.parse(context);
    comment.parse(context);
    EXPECT_EQ(name.text(), "NAME");
    EXPECT_EQ(comment.text(), "a\tb");
    EXPECT_EQ(model.write(name), "NAME \"a\\tb\"");

    name.setText("Other.x[0x1F]");
    comment.setText("");
    A2L::Context writer = A2L::Context::forWriting(model.document());
    name.write(writer);
    comment.write(writer);
    EXPECT_EQ(model.document().render(), "Other.x[0x1F] \"\"");
    EXPECT_EQ(name.text(), "Other.x[0x1F]");

    for (const char* bad : {"a b", "", "1abc", "\"q\"", "a.", "x)"})
    {
        EXPECT_THROW(name.setText(bad), A2L::IllegalIdentifierError) << bad;
        EXPECT_EQ(name.text(), "Other.x[0x1F]");
    }

    A2L::Identifier unset(nullptr);
    ulvo::testing::A2lModelText empty;
    EXPECT_THROW(empty.write(unset), A2L::IllegalIdentifierError);
    A2L::String blank(nullptr);
    EXPECT_EQ(empty.write(blank), "\"\"");
}

namespace
{

// Reads `text` into a Float<T>, sets `value` unless NaN and writes the token back.
template<class T>
std::string termTestRewrittenHex(const std::string& text, double value)
{
    ulvo::testing::A2lModelText model(text);
    A2L::Float<T> number(nullptr);
    model.parse(number);
    if (!std::isnan(value))
        number.value = static_cast<T>(value);
    return model.write(number);
}

} // namespace

TEST(A2lTerminals, ChangedRealsReadInHexAreWrittenAsHexIntegersOfTheirWidth)
{
    const struct
    {
        std::string text;
        double value;
        std::string doubleText;
        std::string floatText;
    } cases[] = {
        {"0x0A", std::nan(""), "0x0A", "0x0A"},
        {"0x10", 17, "0x0000000000000011", "0x00000011"},
        {"0x10", 2.75, "0x0000000000000002", "0x00000002"},
        {"0xff", 3e9, "0x00000000B2D05E00", "0xB2D05E00"},
        {"0x10", -1, "0x0000000000000000", "0xFFFFFFFF"},
        {"0x1", 0x1p63 + 4096, "0x8000000000001000", "0xFFFFFFFF"},
        {"0x1", 1e30, "0xFFFFFFFFFFFFFFFF", "0xFFFFFFFF"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(termTestRewrittenHex<double>(c.text, c.value), c.doubleText) << c.text << " " << c.value;
        EXPECT_EQ(termTestRewrittenHex<float>(c.text, c.value), c.floatText) << c.text << " " << c.value;
    }
    // The new text reads back as the value without its fraction.
    ulvo::testing::A2lModelText model(termTestRewrittenHex<double>("0x1", 123456789.5));
    A2L::Float<double> back(nullptr);
    model.parse(back);
    EXPECT_EQ(back.value, 123456789.0);
}
