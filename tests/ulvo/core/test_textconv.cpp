/*
 * Checks the free conversion functions for truth values, hexadecimal text, the OEM code page and
 * numbers. Where a function takes an optional flag, the tests cover both outcomes of a bad text:
 * the flag is cleared when given, and BadStringConversion is thrown when not. The hexadecimal part
 * runs from whole byte arrays down to single digits.
 */
#include "string_printer.h"
#include "ulvo_stringconversion.h"
#include "ulvo_textconv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ulvo::String;

TEST(TextConversion, TruthValues)
{
    // Surrounding blanks and letter case do not matter, and any of the tested numbers other than 0
    // is true.
    const struct
    {
        const wchar_t* text;
        bool value;
    } cases[] = {{L" YES ", true}, {L"t", true},  {L"True", true},   {L"y", true}, {L"\tno\n", false},
                 {L"F", false},    {L"n", false}, {L"FALSE", false}, {L"1", true}, {L"0", false},
                 {L"2", true},     {L"-1", true}, {L" 0 ", false}};
    for (const auto& c : cases)
    {
        bool ok = false;
        EXPECT_EQ(ulvo::toBool(c.text, &ok), c.value) << String(c.text);
        EXPECT_TRUE(ok) << String(c.text);
        EXPECT_EQ(ulvo::parseBool(c.text), c.value);
    }
    // The whole word must match, so "yess" fails although it starts with "yes"; empty text fails
    // too, unlike in the integer conversions.
    for (const wchar_t* bad : {L"maybe", L"", L"yess", L"\u00FF"})
    {
        bool ok = true;
        EXPECT_FALSE(ulvo::toBool(bad, &ok));
        EXPECT_FALSE(ok) << String(bad);
        EXPECT_THROW(ulvo::toBool(bad), ulvo::BadStringConversion);
    }
    try
    {
        ulvo::toBool("maybe");
    }
    catch (const ulvo::BadStringConversion& e)
    {
        EXPECT_EQ(e.message(), String("Converting: \"maybe\" to type: bool"));
    }
}

TEST(TextConversion, StreamTruthValues)
{
    bool ok = false;
    EXPECT_TRUE(ulvo::toBoolStream("1", &ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(ulvo::toBoolStream("0", &ok));
    EXPECT_TRUE(ok);
    // Stricter than toBool, which accepts "2" and "true".
    for (const char* bad : {"", "2", "true", "x"})
    {
        EXPECT_FALSE(ulvo::toBoolStream(bad, &ok));
        EXPECT_FALSE(ok) << bad;
        EXPECT_THROW(ulvo::toBoolStream(bad), ulvo::BadStringConversion);
    }
}

TEST(TextConversion, HexadecimalTexts)
{
    const unsigned char bytes[] = {0x00, 0x1F, 0xA0, 0xFF};
    EXPECT_EQ(ulvo::toHexLower(bytes, 4), "001fa0ff");
    EXPECT_EQ(ulvo::toHexUpper(bytes, 4), "001FA0FF");
    EXPECT_EQ(ulvo::toHexLower(bytes, 0), "");
    unsigned char digest[20];
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<unsigned char>(0xA0 + i);
    EXPECT_EQ(ulvo::digest20ToHex(digest), String("A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3"));

    EXPECT_EQ(ulvo::fromHex("001fA0ff"), (std::vector<unsigned char>{0x00, 0x1F, 0xA0, 0xFF}));
    // The result has one byte for each started pair, set to zero at first: three characters give
    // two bytes, and an odd length decodes nothing. In "12zz34" decoding ends at the bad pair, so
    // the valid 34 behind it stays 0 as well.
    EXPECT_EQ(ulvo::fromHex("abc"), (std::vector<unsigned char>{0, 0}));
    EXPECT_EQ(ulvo::fromHex("12zz34"), (std::vector<unsigned char>{0x12, 0, 0}));
    EXPECT_TRUE(ulvo::fromHex("").empty());

    unsigned char value = 0x55;
    EXPECT_TRUE(ulvo::parseHexPair('e', 'F', value));
    EXPECT_EQ(value, 0xEF);
    EXPECT_FALSE(ulvo::parseHexPair('g', '0', value));
    // A failed parse leaves the output as it was, here the EF from the call before.
    EXPECT_EQ(value, 0xEF);
    EXPECT_TRUE(ulvo::parseHexDigit('B', value));
    EXPECT_EQ(value, 11);
    EXPECT_FALSE(ulvo::parseHexDigit(' ', value));
    EXPECT_TRUE(ulvo::isHexDigit('a'));
    EXPECT_FALSE(ulvo::isHexDigit('G'));
    EXPECT_EQ(ulvo::hexDigitValue('f'), 15);
    // A character that is no digit gives 0, the same as '0'; callers that must tell them apart
    // need isHexDigit.
    EXPECT_EQ(ulvo::hexDigitValue('x'), 0);
    EXPECT_EQ(ulvo::hexPairToByte('7', 'f'), 0x7F);
}

TEST(TextConversion, OemCodePage)
{
    // In the OEM code page byte 82 is an accented e and B0 and C9 are box-drawing characters, so a
    // mix-up with an ANSI code page would show.
    const std::string oem = "caf\x82 \xB0\xC9";
    const String text = ulvo::fromOem(oem);
    EXPECT_EQ(text, String(L"caf\u00E9 \u2591\u2554"));
    EXPECT_EQ(ulvo::toOem(text), oem);
    EXPECT_EQ(ulvo::fromOem(oem.c_str()), text);
    EXPECT_EQ(ulvo::fromOem(static_cast<const char*>(nullptr)), String());
    // A character the code page lacks becomes a single question mark, so this direction can lose
    // text.
    EXPECT_EQ(ulvo::toOem(L"\U0001F600"), "?");
}

TEST(TextConversion, NumberParsersForward)
{
    bool ok = false;
    EXPECT_EQ(ulvo::parseInt64("0x1F", &ok, -1), 31);
    EXPECT_TRUE(ok);
    // Needs more than 32 bits, so a detour through int would be noticed.
    EXPECT_EQ(ulvo::parseInt64("-9000000000", &ok), -9000000000LL);
    EXPECT_EQ(ulvo::parseUInt64("ff", &ok, 16), 255u);
    EXPECT_EQ(ulvo::parseDouble("1.5", &ok), 1.5);
    EXPECT_EQ(ulvo::parseFloat("0.25", &ok), 0.25f);
    EXPECT_THROW(ulvo::parseDouble("abc"), ulvo::BadStringConversion);
}
