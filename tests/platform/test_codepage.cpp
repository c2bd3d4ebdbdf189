/*
 * Checks conversions between bytes in a given code page, wide strings and UTF-16, including what
 * happens to input that has no valid counterpart. toWide and toBytes wrap the two main calls and
 * expect them to succeed, so the tests of refused code pages call the platform functions directly.
 * The surrogate cases rely on a 32-bit wchar_t, where one element can hold a character above
 * U+FFFF.
 */
#include "os/codepage.h"

#include <gtest/gtest.h>

namespace
{

// The size is passed along with the pointer, so text with a NUL inside, such as "a\0b", is
// converted whole.
std::wstring toWide(int codePage, const std::string& bytes)
{
    std::wstring out;
    EXPECT_TRUE(platform::multiByteToWide(codePage, bytes.data(), bytes.size(), out));
    return out;
}

std::string toBytes(int codePage, const std::wstring& text, bool* usedDefault = nullptr)
{
    std::string out;
    EXPECT_TRUE(platform::wideToMultiByte(codePage, text.data(), text.size(), out, usedDefault));
    return out;
}

// The character that decoding puts in place of bad input.
constexpr wchar_t R = 0xFFFD;

TEST(CodePage, Utf8DecoderReplacesEachIllFormedSubsequenceAndNeverThrows)
{
    // The number of replacements follows from how far a sequence could still have been valid. E2
    // 82 is a proper start of a three-byte character, so both bytes together give one. After E0
    // the byte 80 is not allowed, so E0 80 AF breaks at once and gives three.
    const struct
    {
        std::string bytes;
        std::wstring expected;
    } cases[] = {
        {"plain", L"plain"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"\xC3\xA9", L"\u00E9"},
        {"\xF0\x9F\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {"\xC0\xAF", {R, R}},               // overlong lead byte
        {"\xE0\x80\xAF", {R, R, R}},        // overlong three-byte form
        {"\xED\xA0\x80", {R, R, R}},        // encoded surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}}, // beyond U+10FFFF
        {"\xE2\x82", {R}},                  // truncated at the end
        {"\xE2\x82"
         "A",
         {R, L'A'}}, // truncated before ASCII
        {"\xFF\xFE", {R, R}},
        {"\x80", {R}}, // lone continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(toWide(platform::kCodePageUtf8, c.bytes), c.expected) << c.bytes;
}

TEST(CodePage, Utf8EncoderJoinsPairsAndReplacesLoneSurrogates)
{
    const std::wstring astral(1, static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(toBytes(platform::kCodePageUtf8, L"a\u00E9" + astral), "a\xC3\xA9\xF0\x9F\x98\x80");
    // The same character written as two surrogates: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The
    // encoder must join them, as encoding each half alone would give ill-formed UTF-8.
    const std::wstring pair{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(toBytes(platform::kCodePageUtf8, pair), "\xF0\x9F\x98\x80");
    // The bytes EF BF BD are U+FFFD in UTF-8; the x after the lone half is kept.
    const std::wstring lone{static_cast<wchar_t>(0xD800), L'x'};
    EXPECT_EQ(toBytes(platform::kCodePageUtf8, lone), "\xEF\xBF\xBDx");
}

TEST(CodePage, AnsiAndOemResolveToUtf8And437)
{
    EXPECT_EQ(platform::resolveCodePage(platform::kCodePageAnsi), 65001);
    EXPECT_EQ(platform::resolveCodePage(platform::kCodePageOem), 437);
    EXPECT_EQ(toWide(platform::kCodePageAnsi, "\xC3\xA9"), L"\u00E9");
    EXPECT_EQ(toWide(platform::kCodePageOem, "\x82"), L"\u00E9");
}

TEST(CodePage, OwnSingleByteTablesConvertBothWays)
{
    // Each row is converted in both directions. In 1252 the byte 81 has no printable character and
    // maps to the control character of the same value, so it too survives the round trip.
    const struct
    {
        int codePage;
        std::string byte;
        wchar_t ch;
    } cases[] = {
        {1252, "\x80", 0x20AC}, {1252, "\x81", 0x0081},  {1252, "\x9F", 0x0178},  {1252, "\xE9", 0x00E9},
        {437, "\x82", 0x00E9},  {437, "\xB0", 0x2591},   {437, "\xFF", 0x00A0},   {850, "\xD5", 0x0131},
        {850, "\x9B", 0x00F8},  {28591, "\x80", 0x0080}, {28591, "\xFF", 0x00FF},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(toWide(c.codePage, c.byte), std::wstring(1, c.ch)) << c.codePage;
        EXPECT_EQ(toBytes(c.codePage, std::wstring(1, c.ch)), c.byte) << c.codePage;
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    bool usedDefault = false;
    EXPECT_EQ(toBytes(28591, L"a\u20ACb", &usedDefault), "a?b");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(toBytes(1252, L"\u03A9", &usedDefault), "?");
    EXPECT_TRUE(usedDefault);
    // The flag is still true from the call before, so this shows that a conversion without
    // replacements resets it.
    EXPECT_EQ(toBytes(1252, L"abc", &usedDefault), "abc");
    EXPECT_FALSE(usedDefault);
}

TEST(CodePage, OtherCodePagesGoThroughIconv)
{
    EXPECT_TRUE(platform::isCodePageSupported(1251));
    EXPECT_EQ(toWide(1251, "\xC0\xE1"), L"\u0410\u0431");
    EXPECT_EQ(toBytes(1251, L"\u0410\u0431"), "\xC0\xE1");
    bool usedDefault = false;
    EXPECT_EQ(toBytes(1251, L"\u00E9", &usedDefault), "?");
    EXPECT_TRUE(usedDefault);
    // A multi-byte code page: two bytes give one character.
    EXPECT_EQ(toWide(932, "\x82\xA0"), L"\u3042");
}

TEST(CodePage, UnsupportedCodePagesFailWithEmptyOutput)
{
    // The outputs start out filled, so a failure that merely left them alone would be noticed.
    std::wstring wide = L"keep";
    EXPECT_FALSE(platform::multiByteToWide(99999, "ab", 2, wide));
    EXPECT_TRUE(wide.empty());
    std::string narrow = "keep";
    EXPECT_FALSE(platform::wideToMultiByte(1200, L"ab", 2, narrow));
    EXPECT_TRUE(narrow.empty());
    EXPECT_FALSE(platform::isCodePageSupported(1200));
}

TEST(CodePage, Utf16ConversionsPairAndSplitSurrogates)
{
    const std::wstring text{L'a', static_cast<wchar_t>(0x1F600)};
    const std::u16string units = platform::wideToUtf16(text.data(), text.size());
    // Two wide characters become three units, as the one above U+FFFF is split into a pair.
    EXPECT_EQ(units, (std::u16string{u'a', 0xD83D, 0xDE00}));
    EXPECT_EQ(platform::utf16ToWide(units.data(), units.size()), text);
    // A low half with no high half before it is replaced alone, and the unit after it is kept.
    const std::u16string lone{0xDC00, u'b'};
    EXPECT_EQ(platform::utf16ToWide(lone.data(), lone.size()), (std::wstring{R, L'b'}));
}

} // namespace
